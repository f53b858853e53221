/*
 * Checks Intel HEX text record by record and hands the data to a visitor. ScanHexText cuts a
 * closing end-of-file mark, splits the text into lines and passes each non-blank one to
 * ParseHexRecord, which checks form, length and checksum before CheckRecordMeaning judges type and
 * address. The first fault ends the scan. Because the visitor runs during the scan, records before
 * a fault have already been delivered; a caller that needs the whole file checked first must scan
 * it once without acting on the data.
 */
#include "pavo/HexText.h"

#include <algorithm>
#include <cstdio>

namespace pavo {

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsLineSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view TrimLineEnd(std::string_view line) {
  while (!line.empty() && IsLineSpace(line.back())) line.remove_suffix(1);
  return line;
}

// A 1Ah byte followed by nothing but white space (or more 1Ah) ends the text.
std::string_view CutEndOfFileMark(std::string_view text) {
  size_t mark = text.find('\x1A');
  if (mark == std::string_view::npos) return text;
  // Starting at the first mark is enough, as the loop accepts further ones. With record text after
  // it the mark stays in place, and ParseHexRecord refuses the line that holds it.
  for (size_t i = mark; i < text.size(); ++i) {
    if (text[i] != '\x1A' && text[i] != '\n' && !IsLineSpace(text[i])) return text;
  }
  return text.substr(0, mark);
}

bool Refuse(std::string& fault, std::string text) {
  fault = std::move(text);
  return false;
}

// The meaning of a record that parsed: refused when the board could not take it.
bool CheckRecordMeaning(const THexRecord& record, std::string& fault) {
  switch (record.RecordType) {
    case kHexData:
      // The sum is the address after the last byte, so 10000H itself is allowed: 16 bytes at
      // 0FFF0H fit, 17 do not.
      if (record.Address() + unsigned(record.Length) > 0x10000u) {
        return Refuse(fault, "the record runs past address 0FFFFH");
      }
      return true;
    case kHexSegmentBase:
    case kHexLinearBase: {
      if (record.Length != 2) return Refuse(fault, "an address record must hold 2 bytes");
      unsigned base = unsigned(record.Data[0]) << 8 | record.Data[1];
      if (base != 0) {
        return Refuse(fault, "the record sets the base address " + AssemblerHex(base, 4) +
                                ", but the board's addresses are 16-bit");
      }
      return true;
    }
    default:
      if (record.RecordType > kHexLastType) {
        return Refuse(fault, "record type " + AssemblerHex(record.RecordType, 2) + " is unknown");
      }
      return true;  // end and start-address records load nothing
  }
}

}  // namespace

std::string AssemblerHex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*XH", digits, value);
  // Digits sort below 'A' in ASCII, so 255 with 2 digits gives FFH and then 0FFH, while 16 with 4
  // digits stays 0010H.
  return text[0] >= 'A' ? std::string("0") + text : std::string(text);
}

bool ParseHexRecord(std::string_view line, THexRecord& record, std::string& fault) {
  if (line.empty() || line[0] != ':') return Refuse(fault, "the record does not start with ':'");
  std::string_view digits = line.substr(1);
  for (char c : digits) {
    if (HexDigitValue(c) < 0) {
      return Refuse(fault, "the record holds a character that is not a hexadecimal digit");
    }
  }
  if (digits.size() % 2 != 0) return Refuse(fault, "the record has an odd number of digits");
  // Length, two address bytes, type and checksum make 5 bytes, the least a record can have; this
  // also keeps count - 5 below from wrapping.
  if (digits.size() < 10) return Refuse(fault, "the record is too short");
  uint8_t bytes[260];
  const size_t count = digits.size() / 2;
  if (count > sizeof bytes) return Refuse(fault, "the record is too long");
  for (size_t i = 0; i < count; ++i) {
    bytes[i] = uint8_t(HexDigitValue(digits[2 * i]) << 4 | HexDigitValue(digits[2 * i + 1]));
  }
  const size_t length = bytes[0];
  if (count != length + 5) {
    return Refuse(fault, "the length field says " + std::to_string(length) +
                            " data bytes, but the record holds " + std::to_string(count - 5));
  }
  uint8_t sum = 0;
  for (size_t i = 0; i < count; ++i) sum = uint8_t(sum + bytes[i]);
  if (sum != 0) {
    // A whole record sums to 0 modulo 256, so taking the surplus off the given checksum yields the
    // right one: 01 00 00 00 55 AB sums to 01H, and ABH - 01H is AAH.
    uint8_t expected = uint8_t(bytes[count - 1] - sum);
    return Refuse(fault, "the checksum is " + AssemblerHex(bytes[count - 1], 2) + ", the record needs " +
                            AssemblerHex(expected, 2));
  }
  record.Length = bytes[0];
  record.AddressHigh = bytes[1];
  record.AddressLow = bytes[2];
  record.RecordType = bytes[3];
  std::copy_n(bytes + 4, length, record.Data);
  record.Checksum = bytes[count - 1];
  return CheckRecordMeaning(record, fault);
}

THexScan ScanHexText(std::string_view text, const HexDataVisitor& onData) {
  THexScan scan;
  text = CutEndOfFileMark(text);
  size_t lineNumber = 0;
  size_t lastRecordLine = 0;
  bool lastWasEnd = false;
  while (!text.empty()) {
    ++lineNumber;
    size_t end = text.find('\n');
    std::string_view line = TrimLineEnd(text.substr(0, end));
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.empty()) continue;
    THexRecord record;
    if (!ParseHexRecord(line, record, scan.fault)) {
      scan.faultLine = lineNumber;
      return scan;
    }
    lastRecordLine = lineNumber;
    lastWasEnd = record.RecordType == kHexEnd;
    if (lastWasEnd && scan.endLine == 0) scan.endLine = lineNumber;
    if (!lastWasEnd && scan.endLine != 0 && scan.afterEndLine == 0) scan.afterEndLine = lineNumber;
    if (record.RecordType == kHexData && record.Length != 0) {
      ++scan.dataRecords;
      scan.dataBytes += record.Length;
      // A stop leaves ok false and fault empty, so callers must look at stopped to tell it from a
      // refusal; the rest of the text goes unchecked.
      if (onData && !onData(record, lineNumber)) {
        scan.stopped = true;
        return scan;
      }
    }
  }
  if (lastRecordLine == 0) {
    // faultLine stays 0 here, so DescribeHexFault names no line.
    scan.fault = "the file holds no record";
    return scan;
  }
  if (!lastWasEnd) {
    scan.faultLine = lastRecordLine;
    scan.fault = "the file ends after this record without an end record (:00000001FF); it may have been cut short";
    return scan;
  }
  scan.ok = true;
  return scan;
}

std::string DescribeRecordsAfterEnd(const THexScan& scan) {
  if (scan.afterEndLine == 0) return {};
  return "pavo: warning: line " + std::to_string(scan.afterEndLine) + ": records after the end record at line " +
         std::to_string(scan.endLine) + " are loaded too";
}

std::string DescribeHexFault(const THexScan& scan) {
  if (scan.faultLine == 0) return "pavo: the file is refused: " + scan.fault;
  return "pavo: line " + std::to_string(scan.faultLine) + ": " + scan.fault;
}

}  // namespace pavo
