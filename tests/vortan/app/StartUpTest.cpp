/*
 * Runs the workbench in memory against a scripted keyboard and checks the cells, colours and
 * messages it draws. A test queues its keys and sets a pause hook first, then calls Run, which
 * appends the closing Esc and returns the exit code. Later drawing replaces what stands on the
 * shared screen, so the hooks copy the screen or message while the program is still running. The
 * tall-screen test attaches consoles of its own, because the number of rows available differs from
 * case to case.
 */
#include "vortan/app/StartUp.h"

#include <gtest/gtest.h>

#include "tests/vortan/WorkbenchFixture.h"
#include "vortan/app/CommandLine.h"
#include "vortan/ui/Messages.h"

namespace vortan {
namespace {

// The MCU values 1, 2 and 4 are separate bits, and the chosen type's value becomes the session's
// mask.
constexpr char kThreeTypes[] =
    "[MCU]\nALPHA 1\nBETA 2\nGAMMA 4\n[SFR]\n80 P0 7\n[SFB]\n88 IT0 7\n";

class StartUpTest : public WorkbenchFixture {
 protected:
  // Runs the workbench over the scripted keys (plus a final Esc); records the screen
  // at the title-screen key.
  int Run(std::vector<std::string> arguments = {}) {
    // Queued last, so a test has to type its own keys before it calls Run.
    console.TypeByte(kKeyEsc);
    int reads = 0;
    console.onKeyRead = [&] {
      if (reads++ == 0) titleScreen = TheScreen();
    };
    // Just the tall-screen switch is taken from the arguments; a file name among them would not
    // reach the workbench.
    return RunWorkbench(session, ParseCommandLine(arguments).line.tallScreen);
  }
  ScreenBuffer titleScreen;
};

TEST_F(StartUpTest, TitleScreenThenMainMenuOn25Rows) {
  UseSymbols(kThreeTypes);
  console.TypeByte('k');  // the title key
  // Stop at the main menu to look at it: the Esc that ends the loop is typed by Run.
  ScreenBuffer mainScreen;
  console.TypeExtended(kScanF9);  // "Invalid Input", after which the main screen stands
  int pauses = 0;
  console.onPause = [&](int) {
    // The first pause comes while the message is still up, so the copy holds both the main screen
    // and "Invalid Input" in row 24.
    if (pauses++ == 0) mainScreen = TheScreen();
  };
  EXPECT_EQ(Run(), 0);

  const ScreenBuffer& t = titleScreen;
  EXPECT_EQ(t.rows, 25);
  // The numbers are column, row and length, with columns and rows counted from 1.
  EXPECT_EQ(ScreenText(t, 26, 9, 26), "   D I S A S S E M B L E R");
  EXPECT_EQ(ScreenText(t, 35, 20, 11), " Press Key ");
  EXPECT_EQ(ScreenAttrs(t, 35, 20, 1)[0], 0x07);
  EXPECT_EQ(ScreenText(t, 25, 18, 31).find("V3.0") != std::string::npos, true);
  EXPECT_EQ(ScreenText(t, 20, 7, 1)[0], '\xC9');  // title window frame
  EXPECT_EQ(ScreenAttrs(t, 21, 8, 1)[0], 0x04);
  EXPECT_EQ(ScreenText(t, 2, 6, 1)[0], '\xB2');    // backdrop
  EXPECT_EQ(ScreenAttrs(t, 2, 6, 1)[0], 0x03);
  // Double-line joints: rules meet the left border at row 5 and the right one at row 22, and a
  // divider in column 58 runs from row 22 down to row 25.
  EXPECT_EQ(ScreenText(t, 1, 5, 1)[0], '\xCC');
  EXPECT_EQ(ScreenText(t, 80, 22, 1)[0], '\xB9');
  EXPECT_EQ(ScreenText(t, 58, 22, 1)[0], '\xCB');
  EXPECT_EQ(ScreenText(t, 58, 25, 1)[0], '\xCA');
  EXPECT_EQ(ScreenText(t, 58, 23, 1)[0], '\xBA');

  const ScreenBuffer& m = mainScreen;
  EXPECT_EQ(ScreenText(m, 3, 2, 15), "<F1> Load File ");
  EXPECT_EQ(ScreenAttrs(m, 3, 2, 1)[0], 0x1B);
  EXPECT_EQ(ScreenAttrs(m, 8, 2, 1)[0], 0x1E);
  EXPECT_EQ(ScreenText(m, 42, 4, 17), "<Esc> Exit to DOS");
  EXPECT_EQ(ScreenText(m, 70, 4, 9), "Main-Menu");
  EXPECT_EQ(ScreenText(m, 3, 23, 20), "Select Base Function");
  EXPECT_EQ(ScreenText(m, 61, 23, 19), "MCU-Type : ALPHA   ");
  EXPECT_EQ(ScreenText(m, 59, 24, 19), "  LOG-File : closed");
  EXPECT_EQ(ScreenAttrs(m, 2, 6, 1)[0], 0x0F);   // work area blanked
  EXPECT_EQ(ScreenText(m, 18, 10, 1)[0], '\xDB');  // logo
  EXPECT_EQ(ScreenAttrs(m, 18, 10, 1)[0], 0x1F);
  EXPECT_EQ(ScreenAttrs(m, 25, 10, 1)[0], 0x0F);  // the gap after the first letter
  EXPECT_EQ(ScreenText(m, 3, 24, 13), "Invalid Input");
}

TEST_F(StartUpTest, TallSwitchTakesTheRowsTheDisplayHas) {
  const struct {
    int available;
    std::vector<std::string> arguments;
    int rows;
  } cases[] = {
      {60, {"/43"}, 50}, {50, {"/43"}, 50}, {45, {"/43"}, 43}, {42, {"/43"}, 25},
      {60, {"/43x"}, 25}, {60, {"/43 "}, 25}, {60, {"/4"}, 25}, {60, {"other", "/43"}, 50},
      // After "--" every word is a file name, "/43" too.
      {60, {"--", "/43"}, 25},
  };
  for (const auto& c : cases) {
    MemoryConsole tall(c.available);
    AttachConsole(&tall);
    tall.TypeByte(' ');
    tall.TypeByte(kKeyEsc);
    ScreenBuffer title;
    tall.onKeyRead = [&] {
      // Two keys are queued, so a count of 2 means the title key has not been taken yet.
      if (tall.KeysLeft() == 2) title = TheScreen();
    };
    // Back to 25 rows, so that a tall screen from the previous case cannot pass for this one's
    // result.
    TheScreen().rows = 25;
    EXPECT_EQ(RunWorkbench(session, ParseCommandLine(c.arguments).line.tallScreen), 0);
    EXPECT_EQ(title.rows, c.rows) << c.available;
    EXPECT_EQ(ScreenLayout.workLines, c.rows - 9);
    // Top row of the title window: 7, 16 or 20 for 25, 43 or 50 rows, with the title text two rows
    // below it.
    const int t = c.rows / 2 - 5;
    EXPECT_EQ(ScreenText(title, 26, t + 2, 26), "   D I S A S S E M B L E R") << c.rows;
    EXPECT_EQ(ScreenText(title, 1, c.rows - 3, 1)[0], '\xCC');
    if (c.rows == 50) {
      EXPECT_EQ(t, 20);
    }
  }
  // The consoles of the loop are gone by now, so the fixture's own is attached again.
  AttachConsole(&console);
}

TEST_F(StartUpTest, WithoutSymbolsErrorFourteenFollowsTheTitleKey) {
  console.TypeByte(' ');
  std::string held;
  console.onPause = [&](int ms) {
    // The error is held for 3000 ms; pauses of another length must not overwrite the copy.
    if (ms == 3000) held = MessageText();
  };
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(held, "Symbol definition file: not available or invalid format");
  EXPECT_FALSE(session.optionSymbols);
  EXPECT_EQ(session.currentMcu, 0);
}

TEST_F(StartUpTest, MainMenuKeysAndTheirCharacterTwins) {
  UseSymbols(kThreeTypes);
  // "=" is the byte of F3's scan code: it opens the MCU selection, where "2" picks BETA.
  console.TypeText(" =2");
  // X is no command.
  console.TypeText("X");
  std::string held;
  console.onPause = [&](int ms) {
    if (ms == 300) held = MessageText().substr(0, 13);
  };
  EXPECT_EQ(Run(), 0);
  // BETA is the second type and its line gives the value 2, so selection and mask are both 2.
  EXPECT_EQ(session.currentMcu, 2);
  EXPECT_EQ(session.currentMcuMask, 2);
  EXPECT_EQ(held, "Invalid Input");
  EXPECT_EQ(Text(3, ScreenLayout.messageRow, 13), std::string(13, ' '));
}

TEST_F(StartUpTest, ExitRestoresTheCursorAndClearsTheScreen) {
  SetCursorPos(5, 6);
  SetCursorShape(6, 7);
  console.TypeByte(' ');
  EXPECT_EQ(Run(), 0);
  EXPECT_TRUE(TheScreen().CursorVisible());
  // Row 12 crosses the title window, so blanks there show that it was cleared.
  EXPECT_EQ(Row(12), std::string(80, ' '));
}

}  // namespace
}  // namespace vortan
