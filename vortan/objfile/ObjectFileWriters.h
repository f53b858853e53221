#pragma once
// The save command's file contents, built from code memory: Intel HEX with 16-byte data
// records, upper-case digits, CR LF line ends and the end record, or the raw bytes. The
// text is appended to `out`; writing it to a file is the file layer's job.
#include <cstdint>
#include <string>

#include "vortan/core/CodeMemory.h"

namespace vortan {

// One data record of `length` (1 to 16) bytes of code memory from `address`.
void WriteHexRecord(std::string& out, const CodeMemory& code, uint16_t address, int length);
// The range start-end (inclusive, start <= end) as data records of 16 bytes without gaps,
// the last one holding what remains.
void WriteHexRecords(std::string& out, const CodeMemory& code, uint16_t start, uint16_t end);
// The records of the range, then the end record.
void WriteHexFile(std::string& out, const CodeMemory& code, uint16_t start, uint16_t end);
// The end record and its line end.
void WriteHexEndRecord(std::string& out);
// The bytes of start-end (inclusive, start <= end) as they are.
void WriteBinFile(std::string& out, const CodeMemory& code, uint16_t start, uint16_t end);

constexpr char kHexEndRecord[] = ":00000001FF";
constexpr char kLineEnd[] = "\r\n";

}  // namespace vortan
