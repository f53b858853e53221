// The traced view's window over its lines: the cursor steps over label lines and keeps the
// label before it in sight, stops at either end, and a place shown again stands in its row.
#include "vortan/browse/TracedWindow.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/vortan/browse/TracedProgram.h"
#include "vortan/browse/PlaceHistory.h"

namespace vortan {
namespace {

class TracedWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::LoadTracedProgram(code);
    traced = TraceCodeMemory(code, {});
    lines = std::make_unique<TracedLines>(*traced, ControlFile{}, SymbolNaming{});
    window.rows = 4;
    ShowTracedAddress(*lines, window, 0x0000, 0);
  }
  uint16_t CursorAddress() const { return lines->At(window.cursor).address; }
  uint16_t TopAddress() const { return lines->At(window.top).address; }

  CodeMemory code;
  std::unique_ptr<TracedImage> traced;
  std::unique_ptr<TracedLines> lines;
  TracedWindow window;
};

TEST_F(TracedWindowTest, TheCursorStepsOverLabels) {
  // The first line is the label of 0000h: the cursor stands on the LJMP below it.
  EXPECT_EQ(window.top, 0);
  EXPECT_TRUE(lines->IsLabel(0));
  EXPECT_EQ(window.cursor, 1);
  EXPECT_EQ(TracedLineBack(*lines, window), TracedMove::kAtStart);

  ShowTracedAddress(*lines, window, 0x0030, 0);
  // The label L0030 is kept in sight above the cursor.
  EXPECT_TRUE(lines->IsLabel(window.top));
  EXPECT_EQ(CursorAddress(), 0x0030);
  for (int i = 0; i < 4; ++i) ASSERT_EQ(TracedLineForward(*lines, window), TracedMove::kMoved);  // over L0038
  EXPECT_EQ(CursorAddress(), 0x0038);
  EXPECT_FALSE(lines->IsLabel(window.cursor));
  EXPECT_EQ(TracedLineBack(*lines, window), TracedMove::kMoved);
  EXPECT_EQ(CursorAddress(), 0x0035);
}

TEST_F(TracedWindowTest, PagesStopAtTheEnds) {
  while (TracedPageForward(*lines, window) == TracedMove::kMoved) {
  }
  EXPECT_EQ(window.top, lines->Count() - window.rows);
  EXPECT_EQ(TracedPageForward(*lines, window), TracedMove::kAtEnd);
  while (TracedLineForward(*lines, window) == TracedMove::kMoved) {
  }
  EXPECT_EQ(window.cursor, lines->Count() - 1);
  while (TracedPageBack(*lines, window) == TracedMove::kMoved) {
  }
  EXPECT_EQ(window.top, 0);
  EXPECT_EQ(TracedPageBack(*lines, window), TracedMove::kAtStart);
}

TEST_F(TracedWindowTest, APlaceShownAgainStandsInItsRow) {
  ShowTracedAddress(*lines, window, 0x0045, 2);
  EXPECT_EQ(CursorAddress(), 0x0045);
  EXPECT_EQ(window.CursorRow(), 2);
  // An address inside a line shows that line; near the end the row gives way.
  ShowTracedAddress(*lines, window, 0xFFFF, 0);
  EXPECT_EQ(window.cursor, lines->Count() - 1);
  EXPECT_EQ(window.CursorRow(), window.rows - 1);
}

TEST(PlaceHistoryTest, LastInFirstOutAndBounded) {
  PlaceHistory history;
  EXPECT_EQ(history.Pop(), std::nullopt);
  for (int i = 0; i < 300; ++i) history.Push({static_cast<uint16_t>(i), i % 7});
  EXPECT_EQ(history.Size(), PlaceHistory::kPlaces);
  EXPECT_EQ(history.Pop(), (Place{299, 299 % 7}));
  EXPECT_EQ(history.Pop(), (Place{298, 298 % 7}));
  while (history.Size() > 1) history.Pop();
  EXPECT_EQ(history.Pop(), (Place{300 - PlaceHistory::kPlaces, (300 - PlaceHistory::kPlaces) % 7}));
}

}  // namespace
}  // namespace vortan
