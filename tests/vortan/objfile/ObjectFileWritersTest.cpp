// The HEX and BIN writers, and how new HEX records join an appended file.
#include "vortan/objfile/ObjectFileWriters.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "ObjectFileTestData.h"
#include "vortan/core/CodeMemory.h"
#include "vortan/objfile/HexAppendJoin.h"
#include "vortan/objfile/ObjectRecordReader.h"

namespace vortan {
namespace {

using namespace vortan::testing;

// Gives each test its own code memory; if the allocation fails, SetUp ends the test before its
// body runs. The leading :: is needed because testing alone means vortan::testing here.
class WritersTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(code.Allocate()); }
  // A different byte at every address, so that a shifted record shows.
  void FillPattern() {
    // The page term is needed because 7 * 256 is a multiple of 256: without it each page would
    // repeat the one before. Address 0001h gets 07h and 0100h gets 01h. The counter is 32 bits
    // wide so that it can pass FFFFh and end the loop.
    for (uint32_t a = 0; a <= 0xFFFF; ++a) code.StoreByte(static_cast<uint16_t>(a), static_cast<uint8_t>(a * 7 + (a >> 8)));
  }
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
      lines.push_back(text.substr(start, end - start));
    }
    // After the loop start stands behind the last CR LF, so anything left over is reported here
    // and is not in the returned lines.
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
  }

  CodeMemory code;
};

TEST_F(WritersTest, RecordLineAsDocumented) {
  for (int i = 0; i < 16; ++i) code.StoreByte(static_cast<uint16_t>(0x1000 + i), static_cast<uint8_t>(i));
  std::string out;
  WriteHexRecord(out, code, 0x1000, 16);
  // The length 10h, the address bytes 10h and 00h, the type 00h and the data sum of 78h make 98h,
  // and its negation is the checksum 68h.
  EXPECT_EQ(out, ":10100000000102030405060708090A0B0C0D0E0F68\r\n");
}

// Record addresses and lengths of a range: 16 bytes each, the last 1 to 16, no gaps.
TEST_F(WritersTest, HexRangesSplitIntoRecords) {
  const struct {
    // Both ends belong to the range, and records count from start, not from a multiple of 16:
    // 0005h to 0025h is 33 bytes, so 16, 16 and 1.
    uint16_t start, end;
    std::vector<std::string> heads;  // ":LLAAAA" of each data record
  } cases[] = {
      {0x0005, 0x0025, {":100005", ":100015", ":010025"}},
      {0xFFEF, 0xFFFF, {":10FFEF", ":01FFFF"}},
      {0x1234, 0x1234, {":011234"}},
      {0x0000, 0x000F, {":100000"}},
      {0x0000, 0x0010, {":100000", ":010010"}},
      {0xFFF0, 0xFFFF, {":10FFF0"}},
  };
  FillPattern();
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::HexDigits({static_cast<uint8_t>(c.start >> 8), static_cast<uint8_t>(c.start)}));
    std::string out;
    WriteHexFile(out, code, c.start, c.end);
    std::vector<std::string> lines = Lines(out);
    // The extra line is the end record.
    ASSERT_EQ(lines.size(), c.heads.size() + 1);
    for (size_t i = 0; i < c.heads.size(); ++i) EXPECT_EQ(lines[i].substr(0, 7), c.heads[i]);
    EXPECT_EQ(lines.back(), ":00000001FF");
  }
}

// The whole of code memory: 4096 records, upper-case digits, and this workbench's own
// reader gets every byte back at its address.
TEST_F(WritersTest, WholeMemoryReadsBackByteForByte) {
  FillPattern();
  std::string out;
  WriteHexFile(out, code, 0x0000, 0xFFFF);
  std::vector<std::string> lines = Lines(out);
  ASSERT_EQ(lines.size(), 4097u);
  // Index 4095 is the last data record; the end record follows it.
  EXPECT_EQ(lines[4095].substr(0, 7), ":10FFF0");
  EXPECT_EQ(out.find_first_of("abcdef"), std::string::npos);

  ReaderOnBytes read(Bytes(out.begin(), out.end()), 'H');
  ObjectRecordReader& reader = read.reader;
  uint32_t count = 0;
  // The loop stops at any status other than data, an error included. The checks after it therefore
  // matter: the status must be the regular end, and the count shows that no byte was left out.
  for (reader.ReadNextRecord(); reader.record.status == StatusData; reader.ReadNextRecord()) {
    for (int i = 0; i < reader.record.byteCount; ++i) {
      ASSERT_EQ(reader.record.dataBytes[i], code.Byte(static_cast<uint16_t>(reader.record.loadAddress + i)));
      ++count;
    }
  }
  EXPECT_EQ(reader.record.status, StatusEnd);
  EXPECT_EQ(count, 65536u);
}

TEST_F(WritersTest, BinRanges) {
  FillPattern();
  std::string all;
  WriteBinFile(all, code, 0x0000, 0xFFFF);
  ASSERT_EQ(all.size(), 65536u);
  // Steps of 1111h reach both ends exactly, 0000h and FFFFh, with 16 addresses checked in all.
  for (uint32_t a = 0; a <= 0xFFFF; a += 0x1111) EXPECT_EQ(static_cast<uint8_t>(all[a]), code.Byte(static_cast<uint16_t>(a)));
  std::string one;
  WriteBinFile(one, code, 0xFFFF, 0xFFFF);
  EXPECT_EQ(one, std::string(1, static_cast<char>(code.Byte(0xFFFF))));
}

// The same range as srec_cat writes it with 16-byte records and CR LF.
TEST_F(WritersTest, MatchesIndependentTool) {
  Bytes pattern = ReadFixture("pattern256.bin");
  // Only the addresses the fixture covers are stored, from 0000h up; the ranges saved below lie
  // within 0000h to 00FFh.
  for (size_t i = 0; i < pattern.size(); ++i) code.StoreByte(static_cast<uint16_t>(i), pattern[i]);
  std::string hex, bin;
  WriteHexFile(hex, code, 0x0005, 0x0025);
  WriteBinFile(bin, code, 0x0005, 0x0025);
  EXPECT_EQ(Bytes(hex.begin(), hex.end()), ReadFixture("save-0005-0025.hex"));
  EXPECT_EQ(Bytes(bin.begin(), bin.end()), ReadFixture("save-0005-0025.bin"));
  std::string whole;
  WriteHexFile(whole, code, 0x0000, 0x00FF);
  EXPECT_EQ(Bytes(whole.begin(), whole.end()), ReadFixture("ramp256-crlf.hex"));
}

TEST(HexAppendJoin, OldEndRecordsAndEndOfTextMarkGo) {
  // Long enough to push a mark in front of it out of the last 128 bytes, where it no longer counts
  // as the end of the text.
  const std::string tail200(200, 'x');
  const struct {
    const char* name;
    std::string old;
    // How many of the old bytes stay, counted from the start: a one-byte data record is 13
    // characters, so 15 with CR LF and 14 with LF.
    size_t keep;
    // What goes between the kept bytes and the new records: CR LF only if the kept text lacks a
    // line end, so that two records never share a line.
    std::string separator;
  } cases[] = {
      {"empty file", "", 0, ""},
      {"end record only", ":00000001FF\r\n", 0, ""},
      {"records and end record", ":0100000001FE\r\n:00000001FF\r\n", 15, ""},
      {"end record without line end", ":0100000001FE\r\n:00000001FF", 15, ""},
      {"two end records, lower case, LF", ":0100000001FE\n:00000001ff\n :00000001FF\n\n", 14, ""},
      {"end-of-text mark and what follows it", ":0100000001FE\r\n:00000001FF\r\n\x1A junk", 15, ""},
      {"no end record", ":0100000001FE\r\n", 15, ""},
      {"no line end at the end", ":0100000001FE", 13, "\r\n"},
      {"end record in the middle stays", ":00000001FF\r\n:0100000001FE\r\n", 28, ""},
      {"mark before the last 128 bytes is data", "\x1A" + tail200, 201, "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    AppendJoin join = JoinHexAppend(c.old);
    EXPECT_EQ(join.keep, c.keep);
    EXPECT_EQ(std::string(join.separator), c.separator);
  }
}

TEST(HexAppendJoin, EndOfTextCutLooksAtTheLast128Bytes) {
  // Of two marks the first one decides, so both are cut off.
  EXPECT_EQ(EndOfTextCut(std::string(10, 'a') + "\x1A\x1A"), 10u);
  EXPECT_EQ(EndOfTextCut(std::string(127, 'a') + "\x1A"), 127u);
  // The text is 129 bytes long, so the mark at index 0 lies just outside the last 128 and the full
  // length is returned. In the case above, 128 bytes in all, the mark is inside and the cut falls
  // at 127.
  EXPECT_EQ(EndOfTextCut("\x1A" + std::string(128, 'a')), 129u);
  EXPECT_EQ(EndOfTextCut(""), 0u);
}

}  // namespace
}  // namespace vortan
