/*
 * Checks EditLine and ReadHexWord with scripted keys. The keys are queued first, then the field
 * runs until a key ends it, and the test compares the text, the ending key and the cursor column.
 * Extended keys stand in the scripts as numbers from 0x100 up, which keeps them apart from plain
 * bytes.
 */
#include "vortan/ui/LineInput.h"

#include <gtest/gtest.h>

#include <initializer_list>

#include "tests/vortan/WorkbenchFixture.h"

namespace vortan {
namespace {

// Keys of the script: a byte, or 0x100 + scan code for an extended key.
constexpr int kHome = 0x100 + kScanHome, kEnd = 0x100 + kScanEnd, kLeft = 0x100 + kScanLeft,
              kRight = 0x100 + kScanRight, kDel = 0x100 + kScanDel, kF1 = 0x100 + kScanF1,
              kIns = 0x100 + kScanIns;
constexpr int kX = 10, kY = 5;

class LineInputTest : public WorkbenchFixture {
 protected:
  void Type(std::initializer_list<int> keys) {
    for (int key : keys) {
      // Bytes up to 0xFF, such as the 0x80 of the ignored-bytes case, go in as they are; from
      // 0x100 up the offset is taken off again to give the scan code.
      if (key >= 0x100) {
        console.TypeExtended(static_cast<uint8_t>(key - 0x100));
      } else {
        console.TypeByte(static_cast<uint8_t>(key));
      }
    }
  }
  void Type(std::string_view text) { console.TypeText(text); }

  struct Result {
    std::string text;
    bool changed;
    uint8_t exitKey, exitScan;
    int cursorOffset;  // cursor column - x when the input ended
  };
  // Fields end only with Enter unless the caller passes false. The cursor column is taken right
  // after EditLine returns, before anything else can move it.
  Result Edit(std::string text, int width, bool enterOnly = true) {
    Result result{};
    const EditedLine line = EditLine(kX, kY, width, text, enterOnly);
    result.text = line.text;
    result.changed = line.changed;
    result.exitKey = line.exitKey;
    result.exitScan = line.exitScan;
    result.cursorOffset = CursorColumn() - kX;
    return result;
  }
};

// Offsets count from 0, so 3 is the last column of a field four wide. In "ABCD", Right then 9
// inserts at offset 1: D drops off, the text is A9BC and the cursor stands at 2. In "AB", End goes
// to offset 2, x moves the cursor to 3, and y is written there without moving it further. changed
// stays false when keys only move the cursor or have no effect.
TEST_F(LineInputTest, KeyTable) {
  const struct {
    const char* name;
    const char* start;
    int width;
    std::initializer_list<int> keys;
    const char* expected;
    int cursorOffset;
    bool changed;
  } cases[] = {
      {"enter keeps the text", "8000", 4, {0x0D}, "8000", 0, false},
      {"typing in column 1 replaces the field", "8000", 4, {'7', 0x0D}, "7", 1, true},
      {"insert drops the last character of a full field", "ABCD", 4, {kRight, '9', 0x0D}, "A9BC", 2, true},
      {"typing in the last column stays there", "AB", 4, {kEnd, 'x', 'y', 0x0D}, "ABxy", 3, true},
      {"backspace removes the character left of the cursor", "ABCD", 4, {kEnd, 0x08, 0x0D}, "ABD", 2, true},
      {"backspace in column 1 does nothing", "ABCD", 4, {0x08, 0x0D}, "ABCD", 0, false},
      {"left in column 1 does nothing", "AB", 4, {kLeft, 0x0D}, "AB", 0, false},
      {"right stops at the last column", "", 4, {kRight, kRight, kRight, kRight, kRight, 0x0D}, "", 3, false},
      {"end on a blank field stays in column 1", "", 4, {kEnd, 0x0D}, "", 0, false},
      {"end stands behind the last character", "AB", 4, {kEnd, 0x0D}, "AB", 2, false},
      {"end stops in the last column", "ABCD", 4, {kEnd, 0x0D}, "ABCD", 3, false},
      {"home goes back to column 1", "ABCD", 4, {kEnd, kHome, 0x0D}, "ABCD", 0, false},
      {"del removes the character under the cursor", "ABCD", 4, {kRight, kDel, 0x0D}, "ACD", 1, true},
      {"control bytes and high bytes are ignored", "AB", 4, {kRight, 0x01, 0x09, 0x80, 0xFF, 0x0D}, "AB", 1, false},
      {"trailing blanks go, leading blanks stay", "", 6, {' ', ' ', 'a', ' ', 0x0D}, "  a", 4, true},
      {"esc is ignored in an enter-only field", "AB", 4, {0x1B, 0x0D}, "AB", 0, false},
      {"function keys are ignored in an enter-only field", "AB", 4, {kF1, kIns, 0x0D}, "AB", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Type(c.keys);
    const Result result = Edit(c.start, c.width);
    EXPECT_EQ(result.text, c.expected);
    EXPECT_EQ(result.cursorOffset, c.cursorOffset);
    EXPECT_EQ(result.changed, c.changed);
    EXPECT_EQ(result.exitKey, kKeyEnter);
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

TEST_F(LineInputTest, FieldShowsTheTextPaddedInTheConsoleColours) {
  SetTextColors(15, 0);
  Type({0x0D});
  Edit("AB", 6);
  EXPECT_EQ(Text(kX, kY, 6), "AB    ");
  // kX + 5 is the last of the six cells, so the padding is coloured as well; 0x0F is background 0
  // in the high half and foreground 15 in the low half.
  EXPECT_EQ(Attr(kX + 5, kY), 0x0F);
}

TEST_F(LineInputTest, EscAndExtendedKeysEndAFreeField) {
  Type({'A', 0x1B});
  Result result = Edit("", 8, false);
  // The text typed before Esc is still returned, so only the exit key tells the caller how the
  // field ended.
  EXPECT_EQ(result.exitKey, kKeyEsc);
  EXPECT_EQ(result.exitScan, 0);
  EXPECT_EQ(result.text, "A");

  Type({kIns});
  result = Edit("MOV A,R0", 57, false);
  // An extended key gives exitKey 0 and its scan code in exitScan; a plain key leaves exitScan at
  // 0.
  EXPECT_EQ(result.exitKey, 0);
  EXPECT_EQ(result.exitScan, kScanIns);
}

TEST_F(LineInputTest, LongDefaultTextIsShownWholeUntilTheFirstKeyCutsIt) {
  Type({kRight, 'x'});
  Type({0x0D});
  const Result result = Edit("ABCDEFGH", 4);
  // Right cuts the text to ABCD and moves to the second column; x is inserted there and pushes out
  // D. The four cells past the field, which held EFGH, must be blank afterwards.
  EXPECT_EQ(result.text, "AxBC");
  EXPECT_EQ(Text(kX, kY, 8), "AxBC    ");
}

TEST_F(LineInputTest, ReadHexWordAcceptsOnlyDigitsEndedByEnter) {
  const struct {
    std::initializer_list<int> keys;
    bool ok;
    // Compared only when ok is true.
    uint16_t value;
  } cases[] = {
      {{'f', 'f', '0', '0', 0x0D}, true, 0xFF00},
      {{'1', '2', 0x0D}, true, 0x0012},
      {{0x0D}, false, 0},
      {{'1', 'G', 0x0D}, false, 0},
      {{'1', '2', 0x1B}, false, 0},  // Esc cancels instead of taking the digits
      {{'1', '2', kF1}, false, 0},
      {{'1', '2', '3', '4', '5', 0x0D}, true, 0x1235},  // a full field loses its last digit
  };
  for (const auto& c : cases) {
    Type(c.keys);
    const std::optional<uint16_t> value = ReadHexWord(20, 23);
    EXPECT_EQ(value.has_value(), c.ok);
    // EXPECT_EQ above does not stop the test, so value is tested again before it is dereferenced.
    if (c.ok && value) {
      EXPECT_EQ(*value, c.value);
    }
    EXPECT_FALSE(TheScreen().CursorVisible());
  }
}

}  // namespace
}  // namespace vortan
