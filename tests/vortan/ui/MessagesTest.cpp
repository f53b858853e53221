/*
 * Checks the numbered messages: their texts and hold times, the tones and pauses of ShowError, and
 * exactly which cells are written or blanked. ShowError erases its message before it returns, so
 * the tests read the row from the console's pause hook while the message still stands.
 */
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
    // Every pause overwrites the copy, so the last one, the hold, is what remains.
    console.onPause = [&](int) { shown = MessageText(); };
    ShowError(static_cast<Message>(number));
    // The hook refers to the local variable shown, so it must be gone before this function
    // returns.
    console.onPause = nullptr;
    return shown;
  }
};

TEST_F(MessagesTest, InvalidInputIsHeldAfterTheTonesThenErased) {
  const std::string shown = ShownDuringHold(0);
  EXPECT_EQ(shown.substr(0, 13), "Invalid Input");
  EXPECT_EQ(console.Pauses(), (std::vector<int>{30, 30, 300}));
  EXPECT_EQ(console.BellCount(), 1);
  // The sum of the three pauses: 30 + 30 + 300.
  EXPECT_EQ(console.ClockMs(), 360);
  EXPECT_EQ(MessageText(), std::string(55, ' '));
  EXPECT_EQ(Attr(3, ScreenLayout.messageRow), 0x1B);  // only the characters are erased
}

TEST_F(MessagesTest, NumbersWithoutTextShowUnknownError) {
  // 11 is a gap between two numbers in use; 19 and 200 lie beyond the highest, 16.
  for (uint8_t number : {11, 19, 200}) {
    EXPECT_EQ(ShownDuringHold(number).substr(0, 13), "Unknown Error") << int{number};
    // The list of pauses grows over the whole loop, so only its last entry belongs to this
    // message.
    EXPECT_EQ(console.Pauses().back(), 1000);
  }
}

TEST_F(MessagesTest, EveryNumberHasItsTextAndHoldTime) {
  struct Row {
    Message message;
    int number;
    std::string_view text;
    int holdMs;
  };
  // The numbers are written out beside the names so that a shifted enumerator is noticed. 11 is
  // cast from a number and must give the fallback text.
  const Row table[] = {
      {Message::InvalidInput, 0, "Invalid Input", 300},
      {Message::DisplayBufferExceeded, 1, "Display buffer exceeded", 500},
      {Message::InvalidObjFileFormat, 2, "Invalid OBJ-File format", 1000},
      {Message::ChecksumError, 3, "Checksum error", 700},
      {Message::NothingLoaded, 4, "No absolute code/data has been loaded !", 1500},
      {Message::FileAccessError, 5, "File access error", 700},
      {Message::EndOfCodeMemory, 6, "End of code memory - input lower address", 1000},
      {Message::InvalidInstruction, 7, "Invalid Instruction", 700},
      {Message::CodeMemoryLimitReached, 8, "Code memory limit reached", 700},
      {Message::DisassemblerStartReached, 9, "Disassembler start address reached", 700},
      {Message::InvalidAddress, 10, "Invalid address", 700},
      {static_cast<Message>(11), 11, "Unknown Error", 1000},
      {Message::StartAfterEnd, 12, "Start address is greater than end address", 1000},
      {Message::InvalidFileFormat, 13, "Invalid File Format", 1000},
      {Message::SymbolFileUnavailable, 14, "Symbol definition file: not available or invalid format", 3000},
      {Message::NoSymbols, 15, "No symbols available", 1000},
      {Message::NoMcuType, 16, "MCU selection is not available - no MCU-type defined", 1000},
  };
  for (const Row& row : table) {
    EXPECT_EQ(static_cast<int>(row.message), row.number);
    const ErrorEntry entry = ErrorMessage(row.message);
    EXPECT_EQ(entry.text, row.text) << row.number;
    EXPECT_EQ(entry.holdMs, row.holdMs) << row.number;
  }
}

// The text has 55 characters, as many as columns 3 to 57. The marks on either side must survive
// both the writing and the erasing.
TEST_F(MessagesTest, LongestMessageFillsColumns3To57Exactly) {
  PutText(2, ScreenLayout.messageRow, "#");
  PutText(58, ScreenLayout.messageRow, "#");
  EXPECT_EQ(ShownDuringHold(14), "Symbol definition file: not available or invalid format");
  EXPECT_EQ(Text(2, ScreenLayout.messageRow, 1), "#");
  EXPECT_EQ(Text(58, ScreenLayout.messageRow, 1), "#");
}

TEST_F(MessagesTest, ClearMessageLineBlanksColumns2To57OfBothRows) {
  // The message row lies directly below the prompt row, so a block two rows high covers both.
  FillRect(1, ScreenLayout.promptRow, 80, 2, 'x', 0x07);
  ClearMessageLine();
  for (int row : {ScreenLayout.promptRow, ScreenLayout.messageRow}) {
    // Columns 2 to 57 are 56 cells; the x on each side shows that the blanking stops there.
    EXPECT_EQ(Text(1, row, 58), "x" + std::string(56, ' ') + "x");
    // Cleared cells take a new attribute as well, while column 58 keeps the one from the fill.
    EXPECT_EQ(Attr(2, row), 0x1F);
    EXPECT_EQ(Attr(58, row), 0x07);
  }
}

}  // namespace
}  // namespace vortan
