// Ctrl-F, F3, Ctrl-Z and Ctrl-Y in both views on the in-memory console: where the cursor
// lands, what code memory holds, the rows drawn again and the messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vortan/views/ViewFixture.h"
#include "vortan/core/HexText.h"
#include "vortan/views/DisassemblyView.h"
#include "vortan/views/HexDumpView.h"

namespace vortan {
namespace {

// The screen helpers read atLastKey, the copy Run takes while only the final Esc is left, so they
// show the view before it closes. The message list is separate and grows over several runs until a
// test clears it.
class SearchAndUndoViewTest : public ViewTest {
 protected:
  std::string CursorAddress() const { return LastKeyText(20, ScreenLayout.messageRow, 4); }
  std::string Line(int line) const {
    std::string text = LastKeyText(3, WorkRow(line), 76);
    // On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the whole text is erased.
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  // The cursor row is known by attribute 70h in its first text column. Without such a row the
  // result is -1, which must not reach Line.
  int HighlightedLine() const {
    for (int line = 0; line < WorkLines(); ++line) {
      if (LastKeyAttr(3, WorkRow(line)) == 0x70) return line;
    }
    return -1;
  }
  // Compares whole messages but not their order or number.
  bool Shown(const std::string& message) const {
    for (const std::string& shown : messages) {
      if (shown == message) return true;
    }
    return false;
  }
};

// The digits before the first Enter answer the start address prompt. From 0000h the first hit is
// 0200h, F3 goes on to 0300h, and a second F3 passes FFFFh and comes back to 0200h.
TEST_P(SearchAndUndoViewTest, HexDumpSearchTable) {
  const struct {
    const char* name;
    const char* script;
    const char* cursor;
    const char* message;  // "" for none
  } cases[] = {
      {"hex bytes", "0000<Enter><^F>48 69<Enter>", "0200", ""},
      {"a text", "0000<Enter><^F>\"Hi\"<Enter>", "0200", ""},
      {"F3 finds the next", "0000<Enter><^F>\"Hi\"<Enter><F3>", "0300", ""},
      {"F3 goes round", "0000<Enter><^F>\"Hi\"<Enter><F3><F3>", "0200", "Search wrapped at FFFFh"},
      {"backward", "0300<Enter><^F>-\"Hi\"<Enter>", "0200", ""},
      {"backward round", "0100<Enter><^F>-\"Hi\"<Enter>", "0300", "Search wrapped at 0000h"},
      {"not found: nothing moves", "0010<Enter><^F>77 66<Enter>", "0010", "Not found"},
      {"an instruction is not a byte search", "0010<Enter><^F>LCALL<Enter>", "0010", "Invalid Input"},
      {"Esc takes nothing", "0010<Enter><^F>48<Esc>", "0010", ""},
      {"at the end of code memory", "0000<Enter><^F>EE<Enter>", "FFFF", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(session.code.Allocate());
    Fill(0x0200, {'H', 'i'});
    Fill(0x0300, {'H', 'i'});
    Fill(0xFFFF, {0xEE});
    // The cases share one fixture: a wrap message left from an earlier case would fail the next
    // case that expects none.
    messages.clear();
    Run(RunHexDumpView, c.script);
    EXPECT_EQ(CursorAddress(), c.cursor);
    if (std::string(c.message).empty()) {
      // The streamed text is evaluated only when the check fails, so front() is not called on an
      // empty list.
      EXPECT_TRUE(messages.empty()) << messages.front();
    } else {
      EXPECT_TRUE(Shown(c.message));
    }
  }
}

// A hit keeps the rows on 16-byte boundaries: one on the page moves only the cursor, one
// elsewhere brings the page of its row, and near FFFFh the last page.
TEST_P(SearchAndUndoViewTest, HexDumpHitKeepsTheRows) {
  const struct {
    const char* name;
    const char* script;
    const char* top;
    const char* cursor;
  } cases[] = {
      {"elsewhere: the hit's row on top", "0000<Enter><^F>8160<Enter>", "1230", "1235"},
      {"on the page: only the cursor", "1205<Enter><^F>81 60<Enter>", "1205", "1235"},
      {"near the end: the last page", "0000<Enter><^F>EEDD<Enter>", "", "FFF9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(session.code.Allocate());
    Fill(0x1234, {0x75, 0x81, 0x60});
    Fill(0xFFF9, {0xEE, 0xDD});
    messages.clear();
    Run(RunHexDumpView, c.script);
    // The last page depends on the screen: 16 rows start at 10000h - 100h = FF00h, 41 rows at
    // 10000h - 290h = FD70h.
    const std::string top = *c.top != 0 ? c.top : HexWord(static_cast<uint16_t>(0x10000 - 16 * WorkLines()));
    // Hex dump rows have one more leading blank than disassembly rows, so the address is at column
    // 4, not 3.
    EXPECT_EQ(LastKeyText(4, FirstWorkRow(), 4), top);
    EXPECT_EQ(CursorAddress(), c.cursor);
    EXPECT_TRUE(messages.empty()) << messages.front();
  }
}

TEST_P(SearchAndUndoViewTest, DisassemblySearchAnchorsTheViewAtTheMatch) {
  Fill(0x0300, {0x12, 0x0A, 0x00});  // LCALL 0A00H
  Fill(0x0400, {0x90, 0x12, 0x34});  // MOV DPTR,#1234H
  Run(RunDisassemblyView, "0000<Enter><^F>lcall 0a00h<Enter>");
  EXPECT_EQ(Line(0), "0300 : 12 0A 00    LCALL    0A00H");
  EXPECT_EQ(HighlightedLine(), 0);

  messages.clear();
  // The operand is given only in part. There is a single match, so F3 goes round and ends on 0400h
  // again.
  Run(RunDisassemblyView, "0000<Enter><^F>MOV DPTR,#<Enter><F3>");
  EXPECT_EQ(Line(0), "0400 : 90 12 34    MOV      DPTR,#1234H");
  EXPECT_TRUE(Shown("Search wrapped at FFFFh"));

  // Near the end of code memory the page starts earlier, the cursor on the match.
  messages.clear();
  Fill(0xFFF0, {0x12, 0x0A, 0x00});
  Run(RunDisassemblyView, "0000<Enter><^F>-LCALL 0A00H<Enter>");
  // From FFF0h on there are only 14 instructions, the LCALL and 13 NOPs, too few for even 16 rows.
  // The match is therefore looked up by its highlight.
  const int line = HighlightedLine();
  ASSERT_GE(line, 0);
  EXPECT_EQ(Line(line), "FFF0 : 12 0A 00    LCALL    0A00H");
  EXPECT_TRUE(Shown("Search wrapped at 0000h"));
}

TEST_P(SearchAndUndoViewTest, HexDumpUndoAndRedoOfTypedBytes) {
  // 41h goes to 0100h, Tab changes to text input and Z goes to 0101h; Ctrl-Z takes back only the
  // Z.
  Run(RunHexDumpView, "0100<Enter>41<Tab>Z<^Z>");
  EXPECT_EQ(Memory(0x0100, 2), (std::vector<uint8_t>{0x41, 0x00}));
  EXPECT_TRUE(Shown("Undo: 1 byte at 0101h"));
  EXPECT_NE(Line(0).find("0100 : 41 00"), std::string::npos) << "the row is drawn again";

  // The two digits typed into 0100h are one step: one undo takes the byte back whole.
  messages.clear();
  // The undo history outlives the view: the step for 0100h is still there from the first run.
  // Ctrl-Y then restores the step undone last, not the earlier Z.
  Run(RunHexDumpView, "0100<Enter><^Z><^Z><^Y>");
  EXPECT_EQ(Memory(0x0100, 1), (std::vector<uint8_t>{0x41}));
  EXPECT_TRUE(Shown("Undo: 1 byte at 0100h"));
  EXPECT_TRUE(Shown("Nothing to undo"));
  EXPECT_TRUE(Shown("Redo: 1 byte at 0100h"));
  EXPECT_NE(Line(0).find("0100 : 41 00"), std::string::npos);
}

TEST_P(SearchAndUndoViewTest, DisassemblyUndoOfAnAssembledLineRedrawsTheRows) {
  Run(RunDisassemblyView, "0000<Enter><Down>mov a,#12h<Enter><^Z>");
  EXPECT_EQ(Memory(0x0001, 2), (std::vector<uint8_t>{0x00, 0x00}));
  EXPECT_TRUE(Shown("Undo: 2 bytes at 0001h"));
  EXPECT_EQ(Line(1), "0001 : 00          NOP");
  EXPECT_EQ(Line(2), "0002 : 00          NOP");

  messages.clear();
  // The redo joins 0001h and 0002h into one instruction again, so the row below must move on to
  // 0003h.
  Run(RunDisassemblyView, "0000<Enter><^Y>");
  EXPECT_EQ(Memory(0x0001, 2), (std::vector<uint8_t>{0x74, 0x12}));
  EXPECT_EQ(Line(1), "0001 : 74 12       MOV      A,#12H");
  EXPECT_EQ(Line(2), "0003 : 00          NOP");

  messages.clear();
  // The first call takes back the redone line; the second finds no step left.
  session.code.Undo();
  session.code.Undo();
  Run(RunDisassemblyView, "0000<Enter><^Z>");
  EXPECT_TRUE(Shown("Nothing to undo"));
}

// These are screen rows; RowsName subtracts 9, giving 16WorkRows and 41WorkRows.
INSTANTIATE_TEST_SUITE_P(WorkRows, SearchAndUndoViewTest, ::testing::Values(25, 50), RowsName);

}  // namespace
}  // namespace vortan
