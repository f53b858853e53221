/*
 * Checks the text FormatDataLine builds for a row of code memory, as a hex dump with a character
 * column or as a DB statement, by storing known bytes in the fixture's memory and comparing the
 * resulting string.
 */
#include "vortan/listing/DataLine.h"

#include <gtest/gtest.h>

#include "vortan/core/CodeMemory.h"

namespace vortan {
namespace {

class DataLineTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(code.Allocate()); }
  void Put(uint16_t address, std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) code.StoreByte(address++, b);
  }

  CodeMemory code;
};

TEST_F(DataLineTest, HexFormOfAFullRowIs73Characters) {
  for (int i = 0; i < 16; ++i) code.StoreByte(static_cast<uint16_t>(0x1230 + i), static_cast<uint8_t>(0x41 + i));
  const std::string line = FormatDataLine(code, 0x1230, 16, DataLineForm::Hex);
  EXPECT_EQ(line,
            "1230 : 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50   ABCDEFGHIJKLMNOP");
  // The address and its separator take 7 characters, sixteen bytes at 3 each take 48, two more
  // blanks bring the character column to offset 57, and its 16 characters end the row at 73.
  EXPECT_EQ(line.size(), 73u);
}

TEST_F(DataLineTest, ShortRowKeepsTheCharacterColumnInPlace) {
  Put(0x0100, {0x1F, 0x20, 0x7F});
  const std::string line = FormatDataLine(code, 0x0100, 3, DataLineForm::Hex);
  // Thirteen missing bytes at 3 characters each make the 39 blanks; 1Fh shows as a dot, 7Fh as
  // itself.
  EXPECT_EQ(line, "0100 : 1F 20 7F " + std::string(39, ' ') + "  . \x7F");
  EXPECT_EQ(line.find(". "), 57u);  // position 58, as in a full row
}

TEST_F(DataLineTest, BytesFrom80hShowAsThemselves) {
  Put(0x0000, {0x80, 0xB3, 0xFF});
  EXPECT_EQ(FormatDataLine(code, 0x0000, 3, DataLineForm::Hex).substr(57), "\x80\xB3\xFF");
}

TEST_F(DataLineTest, DbFormGivesEveryByteTheLeadingZero) {
  Put(0x0200, {0x02, 0x12, 0xFF});
  EXPECT_EQ(FormatDataLine(code, 0x0200, 3, DataLineForm::Db), "\tDB\t002H,012H,0FFH");
  EXPECT_EQ(FormatDataLine(code, 0x0200, 1, DataLineForm::Db), "\tDB\t002H");
}

TEST_F(DataLineTest, RowAtTheTopOfMemoryWrapsToZero) {
  Put(0xFFFF, {0xAA});
  Put(0x0000, {0x55});
  EXPECT_EQ(FormatDataLine(code, 0xFFFF, 2, DataLineForm::Db), "\tDB\t0AAH,055H");
}

}  // namespace
}  // namespace vortan
