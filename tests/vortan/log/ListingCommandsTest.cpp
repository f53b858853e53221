/*
 * Runs the log commands of the code and data views from typed keys, then compares the messages,
 * the screen and the bytes of the LOG file with the expected ones. The answers are queued before a
 * command is called, in the order of its questions. Once a file has been named and opened, a later
 * command takes A to add to it. SetUp puts one LJMP at 0000h for the listings and records the
 * screens that Seen searches.
 */
#include "vortan/log/ListingCommands.h"

#include <gtest/gtest.h>

#include "LogFixture.h"
#include "vortan/listing/SymbolLists.h"

namespace vortan {
namespace {

class ListingCommandsTest : public LogFixture {
 protected:
  void SetUp() override {
    LogFixture::SetUp();
    session.code.StoreByte(0, 0x02);
    session.code.StoreByte(1, 0x12);
    session.code.StoreByte(2, 0x34);
    // Copies the screen at each key read, since a prompt may be gone by the time the command
    // returns.
    console.onKeyRead = [this] { screens.push_back(TheScreen()); };
  }
  // An address field's text and Enter.
  void TypeAddress(const std::string& text) {
    console.TypeText(text);
    console.TypeByte(kKeyEnter);
  }
  // Whether `text` stood from column 3 of `row` while a key was awaited.
  bool Seen(int row, const std::string& text) const {
    for (const ScreenBuffer& screen : screens) {
      if (ScreenText(screen, 3, row, static_cast<int>(text.size())) == text) return true;
    }
    return false;
  }
  std::vector<ScreenBuffer> screens;
};

TEST_F(ListingCommandsTest, CodeListingThenSymbolsToTheSameFile) {
  UseSymbols("[MCU]\nX 1\n[SFR]\n80 P0 1\n");
  console.TypeByte(kKeyEnter);  // VORTAN.LOG
  // The x is neither S nor D: it brings the Invalid Input message, and the question then takes the
  // D.
  console.TypeText("xD");
  TypeAddress("0");
  TypeAddress("2");
  CodeViewLogCommand(session);
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid Input"});
  EXPECT_EQ(Read("VORTAN.LOG"), Header() + " 0000 : 02 12 34    LJMP     1234H\r\n\r\n");
  EXPECT_TRUE(Seen(23, "Writing to File VORTAN.LOG "));
  EXPECT_TRUE(Seen(24, "Writing <S> Symbols or <D> Data to LOG-File ?  "));
  EXPECT_TRUE(Seen(24, "Start Address : 0      End Address :     "));
  EXPECT_EQ(PromptText(), "");
  EXPECT_EQ(MessageText(), std::string(55, ' '));
  EXPECT_TRUE(TheScreen().CursorVisible());
  EXPECT_EQ(console.KeysLeft(), 0u);

  // F10 again: Add, then the symbol lists.
  console.TypeText("as");
  CodeViewLogCommand(session);
  std::string expected = Header() + " 0000 : 02 12 34    LJMP     1234H\r\n\r\n";
  for (const std::string& line : SymbolListLines(session, false)) expected += line + "\r\n";
  EXPECT_EQ(Read("VORTAN.LOG"), expected);
}

TEST_F(ListingCommandsTest, RangesThatWriteNothing) {
  const struct {
    const char* start;
    const char* end;  // nullptr: not asked
    const char* message;
  } cases[] = {
      {"12G", nullptr, "Invalid address"},
      {"", nullptr, "Invalid address"},
      {"10", "x", "Invalid address"},
      {"10", "F", "Start address is greater than end address"},
  };
  // A listing from 0 to 0 opens the file and gives the text that the refused ranges below must
  // leave unchanged.
  console.TypeText("\rd");
  TypeAddress("0");
  TypeAddress("0");
  CodeViewLogCommand(session);
  const std::string written = Read("VORTAN.LOG");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    messages.clear();
    console.TypeText("AD");
    TypeAddress(c.start);
    // A bad start address ends the dialogue, so an end typed for it would stay queued and fail the
    // KeysLeft check.
    if (c.end != nullptr) TypeAddress(c.end);
    CodeViewLogCommand(session);
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    EXPECT_TRUE(session.logFileOpen);
    EXPECT_EQ(Read("VORTAN.LOG"), written);
    EXPECT_EQ(console.KeysLeft(), 0u);
  }
}

TEST_F(ListingCommandsTest, NoLogFileNoQuestion) {
  testing::WriteText(dir.File("VORTAN.LOG"), "old");
  console.TypeText("\rC");  // Cancel at the file-exists question
  CodeViewLogCommand(session);
  EXPECT_FALSE(session.logFileOpen);
  EXPECT_EQ(console.KeysLeft(), 0u);
  console.TypeText("\rc");
  DataViewLogCommand(session);
  EXPECT_FALSE(session.logFileOpen);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(Read("VORTAN.LOG"), "old");
}

TEST_F(ListingCommandsTest, DataListingWithItsEmptyLine) {
  console.TypeText("data.log\r");
  TypeAddress("0");
  TypeAddress("2");
  DataViewLogCommand(session);
  // A line has room for 16 bytes of three columns each, so three bytes leave 13 * 3 = 39 blanks
  // before the characters. The empty line at the end comes from the command: WriteDataListing
  // alone does not write one.
  EXPECT_EQ(Read("data.log"), Header() + " 0000 : 02 12 34 " + std::string(39, ' ') +
                                  "  ..4\r\n\r\n");
  EXPECT_TRUE(Seen(23, "Writing to File data.log "));
  EXPECT_EQ(PromptText(), "LOG-File is created ...");

  // The form may change while the file is open; the lines already written stay as they are.
  session.optionLogFormat = LogFormat::kAssembler;
  console.TypeText("a");
  TypeAddress("FFFF");
  TypeAddress("FFFF");
  DataViewLogCommand(session);
  EXPECT_EQ(Read("data.log"), Header() + " 0000 : 02 12 34 " + std::string(39, ' ') +
                                  "  ..4\r\n\r\n\tCSEG\tAT\t0FFFFH\r\n\r\n\tDB\t000H\r\n\r\n");
}

}  // namespace
}  // namespace vortan
