/*
 * Checks text, fills, frames, boxes, window saving and the cursor on the screen model. The drawing
 * functions change the model behind TheScreen, and the tests read its cells back. Positions are
 * column then row, counted from 1, while the cells lie row after row in an array counted from 0.
 */
#include "vortan/ui/Screen.h"

#include <gtest/gtest.h>

#include "tests/vortan/WorkbenchFixture.h"

namespace vortan {
namespace {

using ScreenTest = WorkbenchFixture;

TEST_F(ScreenTest, FrameDrawsOnlyTheLinesAndKeepsAttributes) {
  FillRect(1, 1, 80, 25, 'x', 0x42);
  DrawFrame(20, 7, 61, 20);
  int horizontal = 0, vertical = 0;
  for (int y = 1; y <= 25; ++y) {
    for (int x = 1; x <= 80; ++x) {
      const ScreenCell cell = GetCell(x, y);
      EXPECT_EQ(cell.attr, 0x42);
      if (cell.ch == 205) ++horizontal;
      if (cell.ch == 186) ++vertical;
    }
  }
  // The corners are other characters and are not counted: 61 - 20 - 1 = 40 across and 20 - 7 - 1 =
  // 12 down.
  EXPECT_EQ(horizontal, 80);  // 40 on each side
  EXPECT_EQ(vertical, 24);    // 12 on each side
  EXPECT_EQ(GetCell(20, 7).ch, 201);
  EXPECT_EQ(GetCell(61, 7).ch, 187);
  EXPECT_EQ(GetCell(20, 20).ch, 200);
  EXPECT_EQ(GetCell(61, 20).ch, 188);
  EXPECT_EQ(GetCell(21, 8).ch, 'x');
}

TEST_F(ScreenTest, BoxKeepsTextAndTurnsItWhiteOnBlue) {
  PutTextAttr(10, 10, "hello", 0x0F);
  DrawBox(5, 8, 20, 12);
  EXPECT_EQ(Text(10, 10, 5), "hello");
  for (int x = 5; x <= 20; ++x) EXPECT_EQ(Attr(x, 10), 0x1F);
  // The first column outside the box keeps its attribute.
  EXPECT_EQ(Attr(21, 10), 0x07);
  EXPECT_EQ(GetCell(5, 8).ch, 201);
}

TEST_F(ScreenTest, TextRunsOnIntoTheNextRow) {
  PutText(75, 3, "ABCDEFGH");
  EXPECT_EQ(Text(75, 3, 6), "ABCDEF");
  EXPECT_EQ(Text(1, 4, 2), "GH");
}

TEST_F(ScreenTest, WritesOutsideTheScreenAreDropped) {
  const ScreenBuffer before = TheScreen();
  // Width and height are 20, so the block would reach column 89 and row 39.
  FillRect(70, 20, 20, 20, '#', 0x1F);  // rows below 25 are not there
  PutText(79, 25, "abcdef");  // runs past the last cell
  PutChar(1, 26, 'x');
  PutChar(1, 0, 'x');
  EXPECT_EQ(Text(79, 25, 2), "ab");
  EXPECT_EQ(GetCell(80, 25).ch, 'b');
  EXPECT_EQ(GetCell(1, 1), before.cells[0]);
  // The first cell of row 26: the array has room for taller screens, so a stray write would land
  // here.
  EXPECT_EQ(TheScreen().cells[25 * 80], before.cells[25 * 80]);  // beyond the model's rows
}

TEST_F(ScreenTest, SaveAndRestoreGiveBackEveryCell) {
  for (int rows : {25, 50}) {
    TheScreen().rows = rows;
    ComputeScreenLayout(80, rows);
    for (int i = 0; i < 80 * rows; ++i) {
      // Both values are cut to a byte and repeat after 256 cells, so a restore that is off by one
      // cell or one row of 80 shows up.
      TheScreen().cells[static_cast<size_t>(i)] = {static_cast<uint8_t>(i * 7), static_cast<uint8_t>(i * 13)};
    }
    const ScreenBuffer before = TheScreen();
    SaveWindow();
    FillRect(1, 1, 80, rows, ' ', 0x1F);
    DrawBox(10, 10, 40, 20);
    RestoreWindow();
    EXPECT_EQ(TheScreen().cells, before.cells) << rows << " rows";
  }
}

TEST_F(ScreenTest, HideThenShowPutsTheCursorBack) {
  SetCursorPos(12, 7);
  SetCursorShape(6, 7);
  HideCursor();
  EXPECT_FALSE(TheScreen().CursorVisible());
  // Moved while hidden, so the test can tell the position kept by HideCursor from the current one.
  SetCursorPos(1, 1);
  ShowCursor();
  const CursorState cursor = GetCursor();
  EXPECT_EQ(cursor.x, 12);
  EXPECT_EQ(cursor.y, 7);
  EXPECT_EQ(cursor.firstLine, 6);
  EXPECT_EQ(cursor.lastLine, 7);
  EXPECT_TRUE(TheScreen().CursorVisible());
}

TEST_F(ScreenTest, WriteAtCursorUsesTheTextColoursAndMovesTheCursor) {
  SetTextColors(14, 1);
  MoveCursor(78, 2);
  WriteAtCursor("abcd");
  EXPECT_EQ(Text(78, 2, 4), "abcd");
  // The fourth character wraps to column 1 of row 3; 0x1E is background 1 with foreground 14.
  EXPECT_EQ(Attr(1, 3), 0x1E);
  EXPECT_EQ(CursorColumn(), 2);
  EXPECT_EQ(CursorRow(), 3);
}

}  // namespace
}  // namespace vortan
