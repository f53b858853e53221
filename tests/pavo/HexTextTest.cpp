// The HEX text check: which files are loaded, which are refused, and why.
#include <gtest/gtest.h>

#include "pavo/HexText.h"

namespace pavo {
namespace {

// One row of the table. ok decides which of the later fields are compared: records and bytes for a
// text that loads, faultLine and fault for one that is refused. The defaults let a loading row end
// after bytes, while a refused row must fill both counts with 0 to reach the fields behind them.
struct TextCase {
  const char* name;
  std::string text;
  bool ok;
  size_t records = 0;     // data records to send
  size_t bytes = 0;
  // Counted from 1; 0 when the text holds no record at all. For a missing end record it is the
  // line of the last record, not of the last line: MissingEndRecordBlankLinesAfter expects 1
  // although blank lines follow.
  size_t faultLine = 0;
  const char* fault = "";  // a part of the reason
};

// GoogleTest prints a failing parameter through this operator. The name alone keeps the carriage
// returns and 1AH bytes of the texts out of the report.
std::ostream& operator<<(std::ostream& out, const TextCase& c) { return out << c.name; }

class HexTextTable : public ::testing::TestWithParam<TextCase> {};

TEST_P(HexTextTable, ScansAsExpected) {
  const TextCase& c = GetParam();
  const THexScan scan = ScanHexText(c.text);
  EXPECT_EQ(scan.ok, c.ok) << scan.fault;
  if (c.ok) {
    EXPECT_EQ(scan.dataRecords, c.records);
    EXPECT_EQ(scan.dataBytes, c.bytes);
  } else {
    EXPECT_EQ(scan.faultLine, c.faultLine);
    // A part is enough here, so a row survives a change of wording around it;
    // FaultLineNamesLineAndReason compares whole lines.
    EXPECT_NE(scan.fault.find(c.fault), std::string::npos) << scan.fault;
  }
}

// The last byte brings the sum of all bytes to 0 modulo 100H: 03+01+00+00+AA+BB+CC is 235H, and
// 100H - 35H = CBH. Change any other byte and the checksum must follow.
const std::string kRec1 = ":03010000AABBCCCB";   // 3 bytes at 0100h
const std::string kRec2 = ":020103001234B4";     // 2 bytes at 0103h
const std::string kEnd = ":00000001FF";

// Rows are numbered in the test names, so one inserted in the middle renumbers those after it.
// Some pairs mark a limit: two bytes at FFFEH end at FFFFH and load, three run past it. A 1AH byte
// is accepted at the end of the text, but refused with records after it. WrongChecksum also lacks
// an end record, yet the checksum is the fault expected; LengthTooBig has a wrong checksum too,
// yet the length must be named.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexTextTable,
    ::testing::Values(
        TextCase {"CrLf", kRec1 + "\r\n" + kRec2 + "\r\n" + kEnd + "\r\n", true, 2, 5},
        TextCase {"LfOnly", kRec1 + "\n" + kRec2 + "\n" + kEnd + "\n", true, 2, 5},
        TextCase {"NoLastLineEnd", kRec1 + "\r\n" + kRec2 + "\r\n" + kEnd, true, 2, 5},
        TextCase {"BlankAndSpaceLines", "\r\n" + kRec1 + "\r\n  \t\r\n\n" + kRec2 + "\n" + kEnd + "\n\n", true, 2, 5},
        TextCase {"TrailingWhiteSpace", kRec1 + " \t\r\n" + kEnd + "   ", true, 1, 3},
        TextCase {"EndOfFileByte", kRec1 + "\r\n" + kEnd + "\r\n\x1A", true, 1, 3},
        TextCase {"EndOfFileByteOnLastLine", kRec1 + "\r\n" + kEnd + "\x1A", true, 1, 3},
        TextCase {"LowerCaseDigits", ":03010000aabbcccb\n:00000001ff\n", true, 1, 3},
        TextCase {"OnlyEndRecord", kEnd + "\r\n", true, 0, 0},
        TextCase {"AppendedFileKeepsLoading", kRec1 + "\r\n" + kEnd + "\r\n" + kRec2 + "\r\n" + kEnd + "\r\n", true, 2, 5},
        TextCase {"TwoEndRecords", kRec1 + "\r\n" + kEnd + "\r\n" + kEnd + "\r\n", true, 1, 3},
        TextCase {"ZeroBaseRecordsLoadNothing", ":020000020000FC\n:020000040000FA\n" + kRec1 + "\n" + kEnd, true, 1, 3},
        TextCase {"StartAddressRecordsLoadNothing", ":0400000300000000F9\n:04000005000000F007\n" + kRec1 + "\n" + kEnd, true,
                  1, 3},
        TextCase {"RecordEndingAtFFFF", ":02FFFE00AABB9C\n" + kEnd, true, 1, 2},
        // A file cut at a line end has lost its end record, and maybe records before it.
        TextCase {"MissingEndRecord", kRec1 + "\r\n" + kRec2 + "\r\n", false, 0, 0, 2, "without an end record"},
        TextCase {"MissingEndRecordBlankLinesAfter", kRec1 + "\r\n\r\n  \r\n\x1A", false, 0, 0, 1, "without an end record"},
        TextCase {"AppendedFileCutShort", kRec1 + "\r\n" + kEnd + "\r\n" + kRec2 + "\r\n", false, 0, 0, 3,
                  "without an end record"},
        TextCase {"EmptyFile", "", false, 0, 0, 0, "no record"},
        TextCase {"OnlyBlankLines", "\r\n \r\n\x1A", false, 0, 0, 0, "no record"},
        TextCase {"WrongChecksum", kRec1 + "\r\n:03010000AABBCCCC\r\n", false, 0, 0, 2, "checksum is 0CCH, the record needs 0CBH"},
        TextCase {"NoColon", kRec1 + "\r\n03010000AABBCCCB\r\n", false, 0, 0, 2, "start with ':'"},
        TextCase {"LeadingSpace", " " + kRec1, false, 0, 0, 1, "start with ':'"},
        TextCase {"NotHex", ":0301000GAABBCCCB\n", false, 0, 0, 1, "not a hexadecimal digit"},
        TextCase {"OddDigits", ":03010000AABBCCC\n", false, 0, 0, 1, "odd number"},
        TextCase {"TooShort", ":00000001\n", false, 0, 0, 1, "too short"},
        TextCase {"LengthTooBig", ":04010000AABBCCCB\n", false, 0, 0, 1, "says 4 data bytes, but the record holds 3"},
        TextCase {"TextAfterRecord", kRec1 + "xyz\n", false, 0, 0, 1, "not a hexadecimal digit"},
        TextCase {"EndOfFileByteInTheMiddle", kRec1 + "\n\x1A\n" + kRec2 + "\n", false, 0, 0, 2, "start with ':'"},
        TextCase {"LateMalformedRecord", kRec1 + "\n" + kRec2 + "\n" + kRec1 + "\n:0301\n", false, 0, 0, 4, "too short"},
        TextCase {"NonZeroSegmentBase", ":020000021000EC\n" + kRec1, false, 0, 0, 1, "base address 1000H"},
        TextCase {"NonZeroLinearBase", kRec1 + "\n:020000040001F9\n", false, 0, 0, 2, "base address 0001H"},
        TextCase {"AddressRecordWrongLength", ":03000002000000FB\n", false, 0, 0, 1, "must hold 2 bytes"},
        TextCase {"UnknownType", ":0000000AF6\n", false, 0, 0, 1, "type 0AH is unknown"},
        TextCase {"RunsPastFFFF", ":03FFFE00AABBCCCF\n", false, 0, 0, 1, "past address 0FFFFH"}));

TEST(HexRecord, ReadsFieldsOfTheSampleRecord) {
  THexRecord record;
  std::string fault;
  ASSERT_TRUE(ParseHexRecord(":03010000AABBCCCB", record, fault)) << fault;
  EXPECT_EQ(record.Length, 3);
  // The address stands high byte first in the text: 01 00 gives 0100H.
  EXPECT_EQ(record.Address(), 0x0100);
  EXPECT_EQ(record.RecordType, 0);
  EXPECT_EQ(record.Data[0], 0xAA);
  EXPECT_EQ(record.Data[2], 0xCC);
  EXPECT_EQ(record.Checksum, 0xCB);
}

// 255 is the most that the two length digits can state, so this is the upper limit for the
// record's data.
TEST(HexRecord, LongestRecordOf255Bytes) {
  std::string line = ":FF000000";
  // Starts with the length byte; address and type are zero and add nothing.
  unsigned sum = 0xFF;
  // Each data byte equals its index, which is why Data[254] must be 254 below.
  for (int i = 0; i < 255; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", i);
    line += digits;
    sum += unsigned(i);
  }
  char check[3];
  // The sum is 255 + 32385 = 7F80H, so the checksum is 100H - 80H = 80H. The outer mask matters
  // when the low byte is 0: it turns 100H into 00 and keeps the text at two digits.
  std::snprintf(check, sizeof check, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  line += check;
  THexRecord record;
  std::string fault;
  ASSERT_TRUE(ParseHexRecord(line, record, fault)) << fault;
  EXPECT_EQ(record.Length, 255);
  EXPECT_EQ(record.Data[254], 254);
}

TEST(HexScan, VisitsDataRecordsInFileOrderAndStopsWhenAsked) {
  const std::string text = kRec1 + "\n" + kEnd + "\n" + kRec2 + "\n" + kRec1 + "\n";
  std::vector<uint16_t> addresses;
  std::vector<size_t> lines;
  THexScan scan = ScanHexText(text, [&](const THexRecord& r, size_t line) {
    addresses.push_back(r.Address());
    lines.push_back(line);
    return addresses.size() < 2;
  });
  EXPECT_TRUE(scan.stopped);
  EXPECT_EQ(addresses, (std::vector<uint16_t> {0x0100, 0x0103}));
  EXPECT_EQ(lines, (std::vector<size_t> {1, 3}));
}

// Records after the end record are loaded too, and said so with the lines of both.
TEST(HexScan, RecordsAfterTheEndRecordAreNamed) {
  const struct {
    std::string text;
    std::string warning;
  } cases[] = {
      {kRec1 + "\n" + kEnd + "\n", ""},
      {kRec1 + "\n" + kEnd + "\n" + kEnd + "\n", ""},
      {kRec1 + "\n" + kEnd + "\n\n" + kRec2 + "\n" + kEnd + "\n",
       "pavo: warning: line 4: records after the end record at line 2 are loaded too"},
      {kEnd + "\n:020000040000FA\n" + kRec2 + "\n" + kEnd + "\n",
       "pavo: warning: line 2: records after the end record at line 1 are loaded too"},
  };
  for (const auto& c : cases) {
    const THexScan scan = ScanHexText(c.text);
    ASSERT_TRUE(scan.ok) << scan.fault;
    EXPECT_EQ(DescribeRecordsAfterEnd(scan), c.warning) << c.text;
  }
}

TEST(HexScan, FaultLineNamesLineAndReason) {
  THexScan scan = ScanHexText(kRec1 + "\r\n:03010000AABBCCCC\r\n");
  EXPECT_EQ(DescribeHexFault(scan), "pavo: line 2: the checksum is 0CCH, the record needs 0CBH");
  EXPECT_EQ(DescribeHexFault(ScanHexText("")), "pavo: the file is refused: the file holds no record");
  EXPECT_EQ(DescribeHexFault(ScanHexText(kRec1 + "\n" + kRec2 + "\n\n")),
            "pavo: line 2: the file ends after this record without an end record (:00000001FF); it may have been "
            "cut short");
}

}  // namespace
}  // namespace pavo
