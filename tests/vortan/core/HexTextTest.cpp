/*
 * Checks the conversions between numbers and hex text in both directions: fixed-width output, the
 * assembler's spelling, and two parsers of different strictness. ParseHex reports bad input but
 * still hands back the digits it found, while ParseAddress gives either a whole 16-bit address or
 * nothing.
 */
#include "vortan/core/HexText.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

TEST(HexText, FixedWidthDigits) {
  EXPECT_EQ(HexByte(0x0A), "0A");
  EXPECT_EQ(HexByte(0xFF), "FF");
  EXPECT_EQ(HexWord(0xC3A5), "C3A5");
  EXPECT_EQ(HexWord(0x0000), "0000");
}

// A leading letter gets a 0 in front, so that an assembler reads a number and not a name; 0A5
// already has one and gains no second. Longer input is cut to its first four digits, 12345 to
// 1234H.
TEST(HexText, AssemblerForm) {
  const struct {
    const char* digits;
    const char* expected;
  } cases[] = {
      {"A5", "0A5H"}, {"0A5", "0A5H"}, {"12345", "1234H"}, {"FF", "0FFH"},
      {"80", "80H"},  {"1234", "1234H"}, {"C000", "0C000H"}, {"", "H"},
  };
  for (const auto& c : cases) EXPECT_EQ(AsmHex(c.digits), c.expected) << c.digits;
}

TEST(HexText, ParseHexScansPastBadCharacters) {
  const struct {
    const char* text;
    bool ok;
    uint32_t value;
  } cases[] = {
      {"", false, 0},          {"ffff", true, 0xFFFF}, {"12 4", false, 0x124},
      {"1G2", false, 0x12},    {"0", true, 0},         {"FFFFFFFF", true, 0xFFFFFFFF},
      {"123456789", true, 0x23456789},  // kept to 32 bits
      {"xyz", false, 0},
  };
  for (const auto& c : cases) {
    // Starts at a value no row expects, so the rows for empty text and xyz prove that 0 is written
    // even on failure.
    uint32_t value = 99;
    EXPECT_EQ(ParseHex(c.text, value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(HexText, DigitValues) {
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  EXPECT_EQ(HexDigitValue('9'), 9);
  EXPECT_EQ(HexDigitValue('g'), 0xFF);
  EXPECT_EQ(HexDigitValue('\0'), 0xFF);
  EXPECT_TRUE(IsHexDigit('b'));
  EXPECT_FALSE(IsHexDigit(' '));
}

// Addresses in every form the tools print them: bare, with H, with 0x, with nm's leading zeros.
TEST(HexText, ParseAddressTakesTheFormsToolsPrint) {
  const std::pair<const char*, uint16_t> good[] = {
      {"1F00", 0x1F00}, {"1f00h", 0x1F00}, {"0FFFFH", 0xFFFF}, {"0x1F00", 0x1F00}, {"0X0", 0},
      {"0000000000001139", 0x1139}, {"0", 0}, {"00000000000000000000FFFF", 0xFFFF},
  };
  for (const auto& [text, value] : good) EXPECT_EQ(ParseAddress(text), value) << text;
  // The last text has 18 digits: its leading 1 would be shifted out of even a 64-bit value and
  // leave 0001h, so the range must be checked without relying on the wrapped result.
  for (const char* text : {"", "H", "0x", "0x10H", "10000", "0x10000", "1 0", "12G", "-1", "$10", "100000000000000001"}) {
    EXPECT_EQ(ParseAddress(text), std::nullopt) << text;
  }
}

}  // namespace
}  // namespace vortan
