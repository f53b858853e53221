/*
 * Checks AskAddressRange, which reads a start and an end address from typed keys. One table runs
 * the save and listing layouts through accepted, invalid, reversed and abandoned input. The pause
 * hook logs each held message together with the prompt row, and every case then compares the
 * range, the log and the row left behind.
 */
#include "vortan/ui/AddressRangePrompt.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/vortan/WorkbenchFixture.h"
#include "vortan/ui/Messages.h"

namespace vortan {
namespace {

// Put in the prompt row before each case. Whether it is still there while "Invalid address" is
// held tells the two layouts apart.
constexpr const char* kAbove = "Writing to File VORTAN.LOG";

class AddressRangePromptTest : public WorkbenchFixture {
 protected:
  void SetUp() override {
    WorkbenchFixture::SetUp();
    // A message is held with a pause of its own; the 30 ms tones are not. With each message
    // goes what stood in the prompt row above it.
    console.onPause = [this](int ms) {
      if (ms < 100) return;
      shown.push_back(Trimmed(MessageText()) + " | " + Trimmed(Text(3, ScreenLayout.promptRow, 55)));
    };
  }

  std::vector<std::string> shown;
};

// The save command's layout and the LOG listings' layout, each through every way the
// prompt ends.
TEST_F(AddressRangePromptTest, BothLayoutsThroughEveryEnding) {
  // Nothing follows the separator when the prompt row was blank during the hold.
  const std::string invalidCleared = "Invalid address | ";
  const std::string invalidBelow = std::string("Invalid address | ") + kAbove;
  // Both layouts keep the prompt row for this message. The addresses are compared as hex numbers:
  // "10" then "F" is 0x10 after 0x0F, so it is reversed.
  const std::string reversed = std::string("Start address is greater than end address | ") + kAbove;
  const struct {
    const char* name;
    const AddressRangeLayout& layout;
    const char* keys;
    std::optional<AddressRange> expected;
    std::vector<std::string> shown;
    const char* row;  // the message row afterwards, for an accepted range
  } cases[] = {
      {"save: range", kSaveRangeLayout, "5\r0025\r", AddressRange{0x0005, 0x0025}, {},
       "Start Address: 5      End Address : 0025"},
      {"save: one byte at FFFF", kSaveRangeLayout, "FFFF\rffff\r", AddressRange{0xFFFF, 0xFFFF}, {},
       "Start Address: FFFF   End Address : ffff"},
      {"save: start not hex", kSaveRangeLayout, "ZZ\r", std::nullopt, {invalidCleared}, ""},
      {"save: end empty", kSaveRangeLayout, "0000\r\r", std::nullopt, {invalidCleared}, ""},
      {"save: start after end", kSaveRangeLayout, "0025\r0005\r", std::nullopt, {reversed}, ""},
      {"save: Esc in the start", kSaveRangeLayout, "12\x1b", std::nullopt, {invalidCleared}, ""},
      {"save: Esc in the end", kSaveRangeLayout, "12\r3\x1b", std::nullopt, {invalidCleared}, ""},
      {"listing: range", kListingRangeLayout, "5\r0025\r", AddressRange{0x0005, 0x0025}, {},
       "Start Address : 5      End Address : 0025"},
      {"listing: one byte at FFFF", kListingRangeLayout, "FFFF\rffff\r", AddressRange{0xFFFF, 0xFFFF}, {},
       "Start Address : FFFF   End Address : ffff"},
      {"listing: start not hex", kListingRangeLayout, "12G\r", std::nullopt, {invalidBelow}, ""},
      {"listing: end empty", kListingRangeLayout, "10\r\r", std::nullopt, {invalidBelow}, ""},
      {"listing: start after end", kListingRangeLayout, "10\rF\r", std::nullopt, {reversed}, ""},
      {"listing: Esc in the start", kListingRangeLayout, "12\x1b", std::nullopt, {invalidBelow}, ""},
      {"listing: Esc in the end", kListingRangeLayout, "12\r3\x1b", std::nullopt, {invalidBelow}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one screen and one log, so both are reset here. ClearMessageLine blanks the
    // prompt row too, so kAbove has to be written after it.
    shown.clear();
    ClearMessageLine();
    PutText(3, ScreenLayout.promptRow, kAbove);
    console.TypeText(c.keys);
    const std::optional<AddressRange> range = AskAddressRange(c.layout);
    // Stops the test on a mismatch, so *c.expected below is not read from an empty optional.
    ASSERT_EQ(range.has_value(), c.expected.has_value());
    if (range) {
      EXPECT_EQ(*range, *c.expected);
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(Trimmed(MessageText()), c.row);
    // A key left over would show that the prompt ended too early, and the next case would read it.
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_FALSE(TheScreen().CursorVisible());
  }
}

}  // namespace
}  // namespace vortan
