/*
 * Plays key sequences into the options dialog and compares what it shows, what it stores in the
 * session and which messages it holds. Run collects a screen copy at each key wait and the start
 * of each longer message; Values then cuts the three option texts out of one copy. A copy is taken
 * before its key acts, so screens[0] has the starting values and screens[i] the result of the
 * first i keys.
 */
#include "vortan/options/OptionsDialog.h"

#include <gtest/gtest.h>

#include "tests/vortan/WorkbenchFixture.h"

namespace vortan {
namespace {

class OptionsDialogTest : public WorkbenchFixture {
 protected:
  // Runs the dialog over `keys`, keeping the screen at every key wait and the message
  // row at every held message.
  void Run(std::string_view keys) {
    console.TypeText(keys);
    screens.clear();
    messages.clear();
    console.onKeyRead = [&] { screens.push_back(TheScreen()); };
    console.onPause = [&](int ms) {
      // Pauses under 100 ms are not counted as held messages. Twenty characters are just enough
      // for "No symbols available".
      if (ms >= 100) messages.push_back(MessageText().substr(0, 20));
    };
    OptionsDialog(session);
    console.onKeyRead = nullptr;
    console.onPause = nullptr;
  }
  // The three values as shown at key wait `i`.
  std::string Values(size_t i) const {
    // Nine columns hold the longest value, "Assembler". The compared blanks matter: "enabled"
    // written unpadded over "disabled" would read "enabledd".
    return ScreenText(screens[i], 62, 12, 9) + "|" + ScreenText(screens[i], 62, 13, 9) + "|" +
           ScreenText(screens[i], 62, 14, 9);
  }
  std::vector<ScreenBuffer> screens;
  std::vector<std::string> messages;
};

TEST_F(OptionsDialogTest, WindowTextsOn25Rows) {
  UseSymbols("[MCU]\nA 1\n");
  const ScreenBuffer before = TheScreen();
  Run("\x1b");
  ASSERT_EQ(screens.size(), 1u);
  const ScreenBuffer& s = screens[0];
  EXPECT_EQ(ScreenText(s, 5, 8, 1)[0], '\xC9');
  EXPECT_EQ(ScreenText(s, 76, 18, 1)[0], '\xBC');
  EXPECT_EQ(ScreenText(s, 25, 10, 30), "Selection of different Options");
  EXPECT_EQ(ScreenAttrs(s, 25, 10, 1)[0], 0x1E);
  EXPECT_EQ(ScreenText(s, 10, 12, 51), "<1>   Disassembler output with Symbols (SFR/SFB) : ");
  EXPECT_EQ(ScreenText(s, 10, 13, 51), "<2>   Clear code memory before data load         : ");
  EXPECT_EQ(ScreenText(s, 10, 14, 51), "<3>   Log-File Format                            : ");
  EXPECT_EQ(ScreenAttrs(s, 10, 12, 4), std::string(4, '\x1B'));
  EXPECT_EQ(ScreenAttrs(s, 16, 12, 1)[0], 0x1F);
  EXPECT_EQ(ScreenText(s, 16, 16, 45), "Toggle corresponding option by pressing <key>");
  EXPECT_EQ(ScreenAttrs(s, 56, 16, 5), std::string(5, '\x1B'));
  EXPECT_EQ(ScreenText(s, 35, 18, 13), "\xCD Press key \xCD");
  EXPECT_EQ(Values(0), "enabled  |enabled  |Listing  ");
  EXPECT_EQ(ScreenAttrs(s, 62, 14, 9), std::string(9, '\x1E'));
  // Unlike the MCU selection, closing this window must bring back all 25 rows.
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(Row(y), ScreenRowText(before, y)) << y;
}

TEST_F(OptionsDialogTest, KeysToggleAndShowTheValuesAgain) {
  UseSymbols("[MCU]\nA 1\n");
  Run("1232x");
  // Four option keys and the closing x make five key waits; x itself leaves no later copy.
  ASSERT_EQ(screens.size(), 5u);
  EXPECT_EQ(Values(1), "disabled |enabled  |Listing  ");
  EXPECT_EQ(Values(2), "disabled |disabled |Listing  ");
  EXPECT_EQ(Values(3), "disabled |disabled |Assembler");
  EXPECT_EQ(Values(4), "disabled |enabled  |Assembler");  // "2" twice: as it was
  EXPECT_FALSE(session.optionSymbols);
  EXPECT_TRUE(session.optionClearBeforeLoad);
  EXPECT_EQ(session.optionLogFormat, LogFormat::kAssembler);
}

// "3" goes on from Assembler to the traced form and from there back to Listing.
TEST_F(OptionsDialogTest, TheLogFormatTurnsThroughItsThreeForms) {
  // No symbol file is loaded here, yet the first value still reads enabled: the display follows
  // the option, not the presence of symbols.
  Run("333x");
  ASSERT_EQ(screens.size(), 4u);
  EXPECT_EQ(Values(1), "enabled  |enabled  |Assembler");
  EXPECT_EQ(Values(2), "enabled  |enabled  |Traced   ");
  EXPECT_EQ(Values(3), "enabled  |enabled  |Listing  ");
  EXPECT_EQ(session.optionLogFormat, LogFormat::kListing);
}

TEST_F(OptionsDialogTest, SymbolsCannotBeSwitchedOnWithoutASymbolFile) {
  // The option must start switched off, since otherwise key 1 would ask to switch it off and not
  // on.
  session.optionSymbols = false;
  console.TypeText("1");
  console.TypeExtended(kScanF1);  // closes, and its scan code is consumed
  // Both keys are already queued, so Run adds none; it only sets the hooks and opens the dialog.
  Run("");
  EXPECT_EQ(messages, std::vector<std::string>{"No symbols available"});
  EXPECT_FALSE(session.optionSymbols);
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(OptionsDialogTest, EscClosesWithoutChange) {
  Run("\x1b");
  // These are the session's starting values, so any change made by Esc would show.
  EXPECT_TRUE(session.optionSymbols);
  EXPECT_TRUE(session.optionClearBeforeLoad);
  EXPECT_EQ(session.optionLogFormat, LogFormat::kListing);
  EXPECT_TRUE(messages.empty());
}

}  // namespace
}  // namespace vortan
