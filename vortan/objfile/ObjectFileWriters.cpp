/*
 * Builds the text or bytes of a save from a range of code memory, appending to the caller's
 * string. For HEX the range is cut into records, each carrying its own checksum, and a fixed end
 * record closes them.
 */
#include "vortan/objfile/ObjectFileWriters.h"

#include "vortan/core/HexText.h"

namespace vortan {

namespace {
constexpr int kHexRecordBytes = 16;
}

void WriteHexRecord(std::string& out, const CodeMemory& code, uint16_t address, int length) {
  auto sum = static_cast<uint8_t>(length + (address >> 8) + (address & 0xFF));
  out += ':';
  out += HexByte(static_cast<uint8_t>(length));
  out += HexWord(address);
  out += HexByte(0);
  for (int i = 0; i < length; ++i) {
    const uint8_t value = code.Byte(static_cast<uint16_t>(address + i));
    sum = static_cast<uint8_t>(sum + value);
    out += HexByte(value);
  }
  // The negated sum makes all the record's bytes add up to 0 modulo 256, which the record reader
  // tests: a sum of 01h gives FFh.
  out += HexByte(static_cast<uint8_t>(-sum));
  out += kLineEnd;
}

void WriteHexRecords(std::string& out, const CodeMemory& code, uint16_t start, uint16_t end) {
  uint16_t address = start;
  // Whole records while more than 16 bytes are left; the addition cannot pass FFFFh then.
  while (static_cast<uint16_t>(end - address) >= kHexRecordBytes) {
    WriteHexRecord(out, code, address, kHexRecordBytes);
    address = static_cast<uint16_t>(address + kHexRecordBytes);
  }
  // Here 1 to 16 bytes remain: 0000h-000Fh skips the loop and gives one full record, 0000h-0010h
  // leaves a single byte.
  WriteHexRecord(out, code, address, end - address + 1);
}

void WriteHexEndRecord(std::string& out) {
  out += kHexEndRecord;
  out += kLineEnd;
}

void WriteHexFile(std::string& out, const CodeMemory& code, uint16_t start, uint16_t end) {
  WriteHexRecords(out, code, start, end);
  WriteHexEndRecord(out);
}

void WriteBinFile(std::string& out, const CodeMemory& code, uint16_t start, uint16_t end) {
  // A 16-bit counter would wrap from FFFFh to 0000h and never pass an `end` of FFFFh.
  for (uint32_t address = start; address <= end; ++address) {
    out += static_cast<char>(code.Byte(static_cast<uint16_t>(address)));
  }
}

}  // namespace vortan
