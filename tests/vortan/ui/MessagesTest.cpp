#include "vortan/ui/Messages.h"

#include <gtest/gtest.h>

#include "tests/vortan/WorkbenchFixture.h"

namespace vortan {
namespace {

class MessagesTest : public WorkbenchFixture {
 protected:
  // The message row as it stands during the hold (the last pause of the beep).
  std::string ShownDuringHold(uint8_t number) {
    std::string shown;
    console.onPause = [&](int) { shown = MessageText(); };
    ShowError(number);
    console.onPause = nullptr;
    return shown;
  }
};

TEST_F(MessagesTest, InvalidInputIsHeldAfterTheTonesThenErased) {
  const std::string shown = ShownDuringHold(0);
  EXPECT_EQ(shown.substr(0, 13), "Invalid Input");
  EXPECT_EQ(console.Pauses(), (std::vector<int>{30, 30, 300}));
  EXPECT_EQ(console.BellCount(), 1);
  EXPECT_EQ(console.ClockMs(), 360);
  EXPECT_EQ(MessageText(), std::string(55, ' '));
  EXPECT_EQ(Attr(3, ScreenLayout.messageRow), 0x1B);  // only the characters are erased
}

TEST_F(MessagesTest, NumbersWithoutTextShowUnknownError) {
  for (uint8_t number : {11, 17, 200}) {
    EXPECT_EQ(ShownDuringHold(number).substr(0, 13), "Unknown Error") << int{number};
    EXPECT_EQ(console.Pauses().back(), 1000);
  }
}

TEST_F(MessagesTest, HoldTimesFollowTheTable) {
  const std::pair<uint8_t, int> cases[] = {{1, 500}, {3, 700}, {4, 1500}, {5, 700}, {12, 1000}, {14, 3000}};
  for (const auto& [number, hold] : cases) EXPECT_EQ(ErrorMessage(number).holdMs, hold) << int{number};
}

TEST_F(MessagesTest, LongestMessageFillsColumns3To57Exactly) {
  PutText(2, ScreenLayout.messageRow, "#");
  PutText(58, ScreenLayout.messageRow, "#");
  EXPECT_EQ(ShownDuringHold(14), "Symbol definition file: not available or invalid format");
  EXPECT_EQ(Text(2, ScreenLayout.messageRow, 1), "#");
  EXPECT_EQ(Text(58, ScreenLayout.messageRow, 1), "#");
}

TEST_F(MessagesTest, ClearMessageLineBlanksColumns2To57OfBothRows) {
  FillRect(1, ScreenLayout.promptRow, 80, 2, 'x', 0x07);
  ClearMessageLine();
  for (int row : {ScreenLayout.promptRow, ScreenLayout.messageRow}) {
    EXPECT_EQ(Text(1, row, 58), "x" + std::string(56, ' ') + "x");
    EXPECT_EQ(Attr(2, row), 0x1F);
    EXPECT_EQ(Attr(58, row), 0x07);
  }
}

}  // namespace
}  // namespace vortan
