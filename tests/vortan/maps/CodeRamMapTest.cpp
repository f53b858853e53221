#include "vortan/maps/CodeRamMap.h"
#include "vortan/core/CodeMemory.h"

#include <gtest/gtest.h>

#include "tests/vortan/WorkbenchFixture.h"

namespace vortan {
namespace {

class CodeRamMapTest : public WorkbenchFixture {
 protected:
  // Runs the map over one key; returns the screen as it stood while the key was awaited.
  ScreenBuffer Show() {
    ScreenBuffer shown;
    console.onKeyRead = [&] { shown = TheScreen(); };
    ShowCodeRamInfo(session.code);
    console.onKeyRead = nullptr;
    return shown;
  }
};

TEST_F(CodeRamMapTest, MarksFilledBlocksAndRestoresTheScreen) {
  PutText(3, ScreenLayout.promptRow, "Select Base Function");
  PutText(3, ScreenLayout.messageRow, "old message");
  PutText(20, 12, "under the window");
  {
    LoadGroup load = session.code.BeginLoad("blocks");
    for (int block : {0, 32, 63}) load.MarkFilled(static_cast<uint16_t>(block * 0x400), 1);
    load.Commit();
  }
  console.TypeExtended(kScanF1);  // the scan code of an extended key is read too
  const ScreenBuffer before = TheScreen();
  const ScreenBuffer map = Show();

  // Row 9 on a 25-row screen: frame on rows 9 and 16, scale, marks and legend inside.
  EXPECT_EQ(ScreenText(map, 1, 9, 1)[0], '\xC9');
  EXPECT_EQ(ScreenText(map, 80, 16, 1)[0], '\xBC');
  EXPECT_EQ(ScreenText(map, 5, 11, 74),
            "0k       8k      16k      24k      32k      40k      48k      56k      64k");
  std::string marks = "\xB3";
  for (int block = 0; block < 64; ++block) {
    marks += (block == 0 || block == 32 || block == 63) ? '\xDB' : '\xB0';
    if (block % 8 == 7) marks += '\xB3';
  }
  EXPECT_EQ(ScreenText(map, 5, 12, 73), marks);
  EXPECT_EQ(ScreenAttrs(map, 6, 12, 2), std::string("\x1E\x1F"));
  EXPECT_EQ(ScreenAttrs(map, 42, 12, 1)[0], 0x1E);  // block 32: first mark of the fifth group
  EXPECT_EQ(ScreenText(map, 6, 14, 66),
            "\xDB : 1k block filled with code/data           \xB0 : 1k block not used");
  EXPECT_EQ(ScreenAttrs(map, 6, 14, 1)[0], 0x1E);
  EXPECT_EQ(ScreenText(map, 34, 16, 13), "\xCD Press key \xCD");
  EXPECT_EQ(ScreenText(map, 3, ScreenLayout.messageRow, 11), "           ");  // messages cleared first

  EXPECT_EQ(console.KeysLeft(), 0u);
  for (int y = 1; y <= 25; ++y) EXPECT_EQ(Row(y), ScreenRowText(before, y)) << y;
}

class CodeRamMapTallTest : public WorkbenchFixture {
 protected:
  CodeRamMapTallTest() : WorkbenchFixture(50) {}
};

TEST_F(CodeRamMapTallTest, WindowSitsInTheMiddleOfA50RowWorkArea) {
  TheScreen().rows = 50;
  ComputeScreenLayout(kScreenColumns, 50);
  console.TypeText("x");
  ScreenBuffer map;
  console.onKeyRead = [&] { map = TheScreen(); };
  ShowCodeRamInfo(session.code);
  // Work area rows 5-47: the window starts at row 22.
  EXPECT_EQ(ScreenText(map, 1, 22, 1)[0], '\xC9');
  EXPECT_EQ(ScreenText(map, 5, 25, 2), "\xB3\xB0");
}

}  // namespace
}  // namespace vortan
