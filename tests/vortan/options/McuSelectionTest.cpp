/*
 * Feeds queued keys to the MCU selection dialog on a test console and checks the window, the
 * selection left in the session and the status field. Most tests load a type list first; Select
 * then queues the keys, runs the command to its end and returns the message. What must be seen
 * while the window is open is copied in the key-read hook, because the window is gone once the
 * command returns.
 */
#include "vortan/options/McuSelection.h"

#include <gtest/gtest.h>

#include "tests/vortan/WorkbenchFixture.h"

namespace vortan {
namespace {

std::string TypesText(int count) {
  std::string text = "[MCU]\n";
  for (int i = 1; i <= count; ++i) text += "T" + std::to_string(i) + " " + std::to_string(i) + "\n";
  return text;
}

class McuSelectionTest : public WorkbenchFixture {
 protected:
  // Runs the dialog over `keys`; returns what the message row held during the first pause.
  std::string Select(std::string_view keys) {
    console.TypeText(keys);
    std::string held;
    console.onPause = [&](int) {
      if (held.empty()) held = MessageText();
    };
    SelectMcuCommand(session);
    // The hook refers to the local held, so it must not outlive this call.
    console.onPause = nullptr;
    // On a blank row the search gives npos, and npos + 1 wraps to 0, so a blank row and no pause
    // at all both return an empty string.
    return held.substr(0, held.find_last_not_of(' ') + 1);
  }
  ScreenBuffer dialog;
};

TEST_F(McuSelectionTest, ThreeTypesWindowOn25Rows) {
  UseSymbols("[MCU]\nC501 1\nC515 2\nC517A 4\n");
  const ScreenBuffer before = TheScreen();
  console.onKeyRead = [&] { dialog = TheScreen(); };
  EXPECT_EQ(Select("2"), "");
  // Three types put the top at row (25-3)/2-1 = 10 and the bottom at 10+3+4 = 17; the types start
  // three rows below the top, at 13.
  EXPECT_EQ(ScreenText(dialog, 25, 10, 1)[0], '\xC9');
  EXPECT_EQ(ScreenText(dialog, 56, 17, 1)[0], '\xBC');
  EXPECT_EQ(ScreenText(dialog, 26, 11, 30), "     Select MCU - Type        ");
  EXPECT_EQ(ScreenText(dialog, 35, 13, 9), "<1> C501 ");
  EXPECT_EQ(ScreenText(dialog, 35, 15, 10), "<3> C517A ");
  EXPECT_EQ(ScreenAttrs(dialog, 35, 13, 1)[0], 0x1B);
  EXPECT_EQ(ScreenAttrs(dialog, 39, 13, 1)[0], 0x1E);
  EXPECT_EQ(ScreenText(dialog, 3, 23, 14), "Select Type : ");
  EXPECT_EQ(ScreenAttrs(dialog, 17, 23, 1)[0], 0x0F);
  EXPECT_TRUE(dialog.CursorVisible());
  EXPECT_EQ(dialog.cursorX, 17);

  EXPECT_EQ(session.currentMcu, 2);
  EXPECT_EQ(session.currentMcuMask, 2);
  EXPECT_EQ(Text(61, 23, 19), "MCU-Type : C515    ");
  // Apart from the status field the screen is as it was.
  for (int y = 1; y <= 22; ++y) EXPECT_EQ(Row(y), ScreenRowText(before, y)) << y;
  EXPECT_FALSE(TheScreen().CursorVisible());
}

TEST_F(McuSelectionTest, OneKeyChoosesOrIsInvalid) {
  const struct {
    int types;
    const char* keys;
    int expected;
    const char* message;
  } cases[] = {
      {11, "b", 11, ""},
      {11, "B", 11, ""},
      {10, "b", 1, "Invalid Input"},
      {3, "0", 1, "Invalid Input"},
      {3, "x", 1, "Invalid Input"},
      {3, "\x1b", 1, "Invalid Input"},
      {20, "f", 15, ""},
  };
  // Keys count on from 9 with letters, so b is 11 and f is 15. The second case leaves 11 selected,
  // so the 1 expected next also needs the new list to reset the selection.
  for (const auto& c : cases) {
    UseSymbols(TypesText(c.types));
    EXPECT_EQ(Select(c.keys), c.message) << c.types << " " << c.keys;
    EXPECT_EQ(session.currentMcu, c.expected) << c.types << " " << c.keys;
  }
}

TEST_F(McuSelectionTest, FunctionKeyIsInvalidAndItsScanCodeIsConsumed) {
  UseSymbols(TypesText(3));
  console.TypeFunctionKey(1);
  EXPECT_EQ(Select(""), "Invalid Input");
  // A scan code left in the queue would be taken as the next key.
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(session.currentMcu, 1);
}

TEST_F(McuSelectionTest, FifteenTypesAtMostSoTheWindowFits) {
  UseSymbols(TypesText(40));
  console.onKeyRead = [&] { dialog = TheScreen(); };
  Select("1");
  // 15 rows of types: window from row (25-15)/2-1 = 4 to 4+19 = 23.
  EXPECT_EQ(ScreenText(dialog, 35, 21, 8), "<F> T15 ");
  EXPECT_EQ(ScreenText(dialog, 25, 23, 1)[0], '\xC8');
}

TEST_F(McuSelectionTest, WithoutTypesOnlyErrorSixteen) {
  EXPECT_EQ(Select(""), "MCU selection is not available - no MCU-type defined");
  EXPECT_EQ(console.Pauses().back(), 1000);
}

TEST_F(McuSelectionTest, StatusFieldPadsTheNameOrShowsDashes) {
  ShowMcuStatus(session);
  // Seven dashes and one blank fill the same eight columns as a padded name.
  EXPECT_EQ(Text(61, 23, 19), "MCU-Type : -------" + std::string(1, ' '));
  UseSymbols("[MCU]\nABCDE 1\n");
  ShowMcuStatus(session);
  EXPECT_EQ(Text(61, 23, 19), "MCU-Type : ABCDE   ");
  EXPECT_EQ(Attr(61, 23), 0x1E);
  EXPECT_EQ(Attr(72, 23), 0x1F);
}

}  // namespace
}  // namespace vortan
