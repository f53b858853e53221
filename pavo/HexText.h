#pragma once
// The Intel HEX text of a download, checked whole before anything goes to the board:
// a corrupted record loaded into the board's SRAM would run as a wrong program.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pavo {

struct THexRecord {
  uint8_t Length = 0;
  uint8_t AddressHigh = 0;
  uint8_t AddressLow = 0;
  uint8_t RecordType = 0;
  uint8_t Data[255] = {};
  uint8_t Checksum = 0;

  uint16_t Address() const { return uint16_t(AddressHigh << 8 | AddressLow); }
};

constexpr uint8_t kHexData = 0x00;
constexpr uint8_t kHexEnd = 0x01;
constexpr uint8_t kHexSegmentBase = 0x02;
constexpr uint8_t kHexLinearBase = 0x04;
constexpr uint8_t kHexLastType = 0x05;

// Reads one record from a line without its line end. On failure `fault` says why.
bool ParseHexRecord(std::string_view line, THexRecord& record, std::string& fault);

struct THexScan {
  bool ok = false;
  size_t dataRecords = 0;               // type 00 records with data
  size_t dataBytes = 0;
  bool stopped = false;                 // the visitor ended the scan
  size_t faultLine = 0;                 // 1-based; 0 when the fault concerns the whole file
  std::string fault;
  size_t endLine = 0;                   // the first end record's line
  size_t afterEndLine = 0;              // the first record after it that is no end record; 0: none
};

// Line ends CR LF or LF, a last line without one, blank lines, white space at line ends
// and a closing end-of-file byte 1Ah are all accepted. End records send nothing and do
// not stop the scan: a file that was appended to holds several, and the records after an
// end record are loaded too. The last record must be an end record, though: a file
// without one at its end was cut short. Each data record that carries bytes goes to onData
// in file order with its 1-based line number; onData returns false to stop the scan.
using HexDataVisitor = std::function<bool(const THexRecord& record, size_t line)>;
THexScan ScanHexText(std::string_view text, const HexDataVisitor& onData = {});

// A number in assembler form: upper-case digits, "H" after them, a "0" before a leading
// letter (0FFH, 0010H).
std::string AssemblerHex(unsigned value, int digits);

// The line on standard error under the Mode 0 error text for a refused file.
std::string DescribeHexFault(const THexScan& scan);
// The warning for records after an end record; empty when there are none.
std::string DescribeRecordsAfterEnd(const THexScan& scan);

}  // namespace pavo
