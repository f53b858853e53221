// F5 on the in-memory console, on 16 and on 41 work rows: rows of 16 bytes from any address,
// the moves at both ends of code memory, and bytes typed as hex digits or characters.
#include "vortan/views/HexDumpView.h"
#include "vortan/core/CodeMemory.h"

#include <gtest/gtest.h>

#include "ViewFixture.h"

namespace vortan {
namespace {

// Drives the hex dump with key scripts and checks where the window and the cursor end up, what was
// stored and which messages came. The picture at the last key gives the window's top address, the
// cursor address from the status line and the marked cells, three readings that have to agree with
// each other. The window can start at any address and always holds whole rows of 16 bytes, so the
// limits depend on PageBytes and LastTop and not on alignment. Tables of cases share one session,
// and tests that type bytes set those bytes again before each case.
class HexDumpViewTest : public ViewTest {
 protected:
  void Run(std::string_view script) { ViewTest::Run(RunHexDumpView, script); }

  // 256 bytes with 16 work rows and 656 with 41.
  uint32_t PageBytes() const { return 16u * static_cast<uint32_t>(WorkLines()); }
  // The highest address at which a window can start and still end at FFFFh: FF00h with 16 rows,
  // FD70h with 41.
  uint32_t LastTop() const { return 0x10000 - PageBytes(); }
  static std::string Hex4(uint32_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
  }
  std::string TopAddress() const { return LastKeyText(4, FirstWorkRow(), 4); }
  // The status line begins in column 3 with the 17 characters of "Actual Address : ", so the
  // address follows in column 20.
  std::string CursorAddress() const { return LastKeyText(20, ScreenLayout.messageRow, 4); }
  // The cells marked as the cursor byte: "row:byte" for each row and byte whose two digits
  // and character are black on light grey, and "?" for a cell marked alone.
  std::string CursorMarks() const {
    // Each mark ends with a blank, so an expected "0:0 " also says that no second byte is marked
    // and no cell is left over from an earlier cursor position.
    std::string marks;
    for (int line = 0; line < WorkLines(); ++line) {
      for (int k = 0; k < 16; ++k) {
        const int row = WorkRow(line);
        // Byte k has its digits in columns 11+3k and 12+3k and its character in column 61+k; for k
        // = 15 these are 56, 57 and 76. The three comparisons add up to 3 for a full mark, to 0
        // for none, and to 1 or 2 for a mark drawn in part.
        const int marked = (LastKeyAttr(11 + 3 * k, row) == 0x70) + (LastKeyAttr(12 + 3 * k, row) == 0x70) +
                           (LastKeyAttr(61 + k, row) == 0x70);
        if (marked == 3) marks += std::to_string(line) + ":" + std::to_string(k) + " ";
        if (marked == 1 || marked == 2) marks += "? ";
      }
    }
    return marks;
  }
  // The key is given without its brackets: Repeat("Down", 15) makes "<Down*15>".
  static std::string Repeat(const char* key, int count) {
    return std::string("<") + key + "*" + std::to_string(count) + ">";
  }
};

TEST_P(HexDumpViewTest, RowsLegendAndStatusLine) {
  // The five bytes show how the character column treats them: 0Dh appears as a dot, as the zeros
  // after it do, while 7Fh, B0h and FFh appear as characters of their own.
  Fill(0x1234, {0x0D, 0x41, 0xB0, 0x7F, 0xFF});
  Run("1234<Enter>");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(LastKeyText(3, 2, 18), "<\x18> 16 Bytes back ");
  EXPECT_EQ(LastKeyText(25, 4, 17), "<Tab>  Edit ASCII");
  EXPECT_EQ(LastKeyText(48, 4, 19), "<Esc> Exit Sub-Menu");
  EXPECT_EQ(LastKeyText(71, 3, 8), "HEX-Dump");
  EXPECT_EQ(LastKeyAttr(25, 4), 0x1B);
  EXPECT_EQ(LastKeyAttr(32, 4), 0x1E);

  // No alignment: the rows start at 1234h, 1244h, ...
  const int row = FirstWorkRow();
  EXPECT_EQ(LastKeyText(4, row, 73),
            "1234 : 0D 41 B0 7F FF 00 00 00 00 00 00 00 00 00 00 00   .A\xB0\x7F\xFF..........." );
  EXPECT_EQ(LastKeyText(4, row + 1, 4), "1244");
  EXPECT_EQ(LastKeyText(4, WorkRow(WorkLines() - 1), 4), Hex4(0x1234 + PageBytes() - 16));
  // Column 13 is the gap between the first two bytes. It keeps the normal colour, so the cursor
  // mark covers the digits but not the blank after them.
  EXPECT_EQ(LastKeyAttr(13, row), 0x0F);
  EXPECT_EQ(CursorMarks(), "0:0 ");

  EXPECT_EQ(LastKeyText(3, ScreenLayout.promptRow, 48), "Scroll, select function or input HEX/ASCII value");
  EXPECT_EQ(LastKeyText(3, ScreenLayout.messageRow, 21), "Actual Address : 1234");
  EXPECT_EQ(LastKeyAttr(3, ScreenLayout.messageRow), 0x1F);
  EXPECT_EQ(LastKeyAttr(20, ScreenLayout.messageRow), 0x1B);
  EXPECT_TRUE(atLastKey.CursorVisible());
  EXPECT_EQ(atLastKey.cursorX, 11);
  EXPECT_EQ(atLastKey.cursorY, row);

  EXPECT_EQ(Text(70, 4, 9), "Main-Menu");
  EXPECT_FALSE(TheScreen().CursorVisible());
}

TEST_P(HexDumpViewTest, MovesAndTheirLimits) {
  const int w = WorkLines();
  const uint32_t page = PageBytes(), last = LastTop();
  const std::string toLastRow = Repeat("Down", w - 1), limit = "Code memory limit reached";
  // Where the window can still move a little, it stops at the limit. From last-8, <Down> on the
  // last row goes from FFE8h to FFF8h while the window moves by just 8, with no message. If the
  // target is outside memory, as from FFF5h, the cursor keeps its address and the limit is
  // reported, even though the window may still move. <PgUp> and <PgDn> keep the cursor's offset in
  // the window instead: offset 1 near the end becomes last+1.
  const struct {
    const char* name;
    std::string script;
    uint32_t top, cursor;
    std::vector<std::string> messages;
  } cases[] = {
      {"F9 too close to FFFFh shows the last page, the cursor on FFF0h", "FFF0<Enter>", last, 0xFFF0, {limit}},
      {"F9 FFF5h: the cursor on FFF5h", "FFF5<Enter>", last, 0xFFF5, {limit}},
      {"F9 FFFFh: the cursor on FFFFh", "FFFF<Enter>", last, 0xFFFF, {limit}},
      {"F9 just past the last page's start", Hex4(last + 1) + "<Enter>", last, last + 1, {limit}},
      {"F9 on the last page's start", Hex4(last) + "<Enter>", last, last, {}},
      {"up on the first row of memory", "0<Enter><Up>", 0, 0, {limit}},
      {"up inside the page", "0<Enter><Down><Right><Up>", 0, 1, {}},
      {"up from a window at 0005h keeps the cursor on 0008h", "5<Enter><Right*3><Up>", 0, 8, {limit}},
      {"up from a window at 000Fh keeps the cursor on 001Eh", "F<Enter><Right*15><Up>", 0, 0x1E, {limit}},
      {"up scrolls by a row", "20<Enter><Right*2><Up>", 0x10, 0x12, {}},
      {"down on the last row of the first page", "0<Enter>" + toLastRow + "<Down>", 0x10, page, {}},
      {"down into the last page", Hex4(last - 8) + "<Enter>" + toLastRow + "<Down>", last, 0xFFF8, {}},
      {"down past FFFFh", Hex4(last) + "<Enter>" + toLastRow + "<Down>", last, 0xFFF0, {limit}},
      {"down past FFFFh from an unaligned window keeps the cursor on FFF5h",
       Hex4(last - 5) + "<Enter>" + toLastRow + "<Right*10><Down>", last, 0xFFF5, {limit}},
      {"down from a window one row short of the end scrolls onto FFF8h",
       Hex4(last - 16) + "<Enter>" + toLastRow + "<Right*8><Down>", last, 0xFFF8, {}},
      {"left at 0000h", "0<Enter><Left>", 0, 0, {limit}},
      {"left to the end of the row above", "0<Enter><Down><Left>", 0, 0x0F, {}},
      {"left on the first byte of a window at 0005h", "5<Enter><Left>", 0, 4, {}},
      {"left on the first byte of a window at 0025h", "25<Enter><Left>", 0x15, 0x24, {}},
      {"right to the start of the next row", "0<Enter><Right*16>", 0, 0x10, {}},
      {"right on the window's last byte scrolls a row", "0<Enter>" + toLastRow + "<Right*16>", 0x10, page, {}},
      {"right on the window's last byte near the end", Hex4(last - 8) + "<Enter>" + toLastRow + "<Right*16>", last,
       0xFFF8, {}},
      {"right at FFFFh", Hex4(last) + "<Enter>" + toLastRow + "<Right*16>", last, 0xFFFF, {limit}},
      {"pgdn and pgup keep the offset", "0<Enter><Right*3><PgDn><PgDn><PgUp>", page, page + 3, {}},
      {"pgup near the start", Hex4(page / 2) + "<Enter><Right><PgUp>", 0, 1, {limit}},
      {"pgup at 0000h", "0<Enter><PgUp>", 0, 0, {limit}},
      {"pgdn near the end", Hex4(last - 8) + "<Enter><Right><PgDn>", last, last + 1, {limit}},
      {"pgdn on the last page", Hex4(last) + "<Enter><PgDn>", last, last, {limit}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    Run(c.script);
    EXPECT_EQ(TopAddress(), Hex4(c.top));
    EXPECT_EQ(LastKeyText(4, WorkRow(w - 1), 4), Hex4(c.top + page - 16));
    EXPECT_EQ(CursorAddress(), Hex4(c.cursor));
    // The distance from the top gives row and column: cursor 001Eh in a window at 0000h is 30, so
    // row 1, byte 14 and text column 11 + 3*14 = 53.
    const int offset = static_cast<int>(c.cursor - c.top);
    EXPECT_EQ(CursorMarks(), std::to_string(offset / 16) + ":" + std::to_string(offset % 16) + " ");
    EXPECT_EQ(atLastKey.cursorX, 11 + 3 * (offset % 16));
    EXPECT_EQ(atLastKey.cursorY, WorkRow(offset / 16));
    EXPECT_EQ(messages, c.messages);
  }
}

// Typing at 0100h over the bytes 37h 38h 39h.
TEST_P(HexDumpViewTest, TypedBytes) {
  const int row = FirstWorkRow();
  // The first digit replaces the high half at once, 37h becoming 47h, but the character column
  // still shows the old "7". The second digit completes 41h, moves on to the next byte and brings
  // the character up to date. A move after one digit updates the character as well, here to "G",
  // while <Tab> does not.
  const struct {
    const char* name;
    std::string script;
    std::vector<uint8_t> memory;  // 0100h-0102h afterwards
    uint32_t cursor;
    // In hex mode column 11 or 12 tells which digit of the first byte comes next, and 14 is the
    // first digit of the second byte. In ASCII mode the columns count from 61.
    int cursorColumn;
    // Literals such as "\xAB" "89" are split because a hex escape takes in the hex digits that
    // follow it; in one piece the 8 and 9 would become part of the escape.
    std::string digits, characters;  // columns 11-18 and 61-63 of the first row
    std::vector<std::string> messages;
  } cases[] = {
      {"first digit: high half, character column still old", "4", {0x47, 0x38, 0x39}, 0x100, 12, "47 38 39", "789", {}},
      {"second digit: low half, next byte", "41", {0x41, 0x38, 0x39}, 0x101, 14, "41 38 39", "A89", {}},
      {"a digit then Right keeps the low half", "4<Right>1", {0x47, 0x18, 0x39}, 0x101, 15, "47 18 39", "G89", {}},
      {"lower-case digits", "ab", {0xAB, 0x38, 0x39}, 0x101, 14, "AB 38 39", "\xAB" "89", {}},
      {"not a hex digit", "G", {0x37, 0x38, 0x39}, 0x100, 11, "37 38 39", "789", {"Invalid Input"}},
      {"a blank in hex mode", "4 ", {0x47, 0x38, 0x39}, 0x100, 12, "47 38 39", "789", {"Invalid Input"}},
      {"Enter and other control characters do nothing", "<Enter>\x01" "4<Enter>", {0x47, 0x38, 0x39}, 0x100, 12,
       "47 38 39", "789", {}},
      {"ASCII mode", "<Tab>Az", {0x41, 0x7A, 0x39}, 0x102, 63, "41 7A 39", "Az9", {}},
      {"ASCII bytes 80h-FFh", "<Tab>\x80\xB0\xFF", {0x80, 0xB0, 0xFF}, 0x103, 64, "80 B0 FF", "\x80\xB0\xFF", {}},
      {"Tab starts the byte with its high half", "4<Tab><Tab>1", {0x17, 0x38, 0x39}, 0x100, 12, "17 38 39", "789", {}},
      {"a move starts the next byte with its high half", "4<Right><Left>1", {0x17, 0x38, 0x39}, 0x100, 12, "17 38 39",
       "G89", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    // Set again for each case, since the cases write to the same bytes.
    Fill(0x100, {0x37, 0x38, 0x39, 0x3A});
    Run("100<Enter>" + c.script);
    EXPECT_EQ(Memory(0x100, 3), c.memory);
    EXPECT_EQ(CursorAddress(), Hex4(c.cursor));
    EXPECT_EQ(atLastKey.cursorX, c.cursorColumn);
    EXPECT_EQ(atLastKey.cursorY, row);
    EXPECT_EQ(LastKeyText(11, row, 8), c.digits);
    EXPECT_EQ(LastKeyText(61, row, 3), c.characters);
    EXPECT_EQ(messages, c.messages);
  }
  EXPECT_EQ(session.code.Blocks(), BlockFlags{}) << "typing sets no block flag";
}

// A digit typed, a move, a digit typed: the second digit starts the byte the cursor moved
// to with its high half, whether the cursor or only the window moved.
TEST_P(HexDumpViewTest, EveryMoveStartsANewByte) {
  const uint32_t last = LastTop();
  const std::string toLastRow = Repeat("Down", WorkLines() - 1);
  // Some moves leave the cursor on the same byte: F9 to the current address, and <Up> or <Down>
  // where just the window shifts. These cases would fail if the view noticed a move by a changed
  // cursor address alone.
  const struct {
    const char* name;
    std::string toFirst, move;  // keys to the byte of the first digit; the move before the second
    uint32_t first, second;     // the byte the first digit goes to, the byte the second goes to
  } cases[] = {
      {"F9", "1000<Enter>", "<F9>2000<Enter>", 0x1000, 0x2000},
      {"F9 to the same address", "1000<Enter>", "<F9>1000<Enter>", 0x1000, 0x1000},
      {"F9 into the last page", "1000<Enter>", "<F9>FFF5<Enter>", 0x1000, 0xFFF5},
      {"up scrolls the window", "20<Enter>", "<Up>", 0x20, 0x10},
      {"up stops the window at 0000h", "5<Enter><Right*3>", "<Up>", 0x08, 0x08},
      {"down stops the window at the last page", Hex4(last - 5) + "<Enter>" + toLastRow + "<Right*10>", "<Down>",
       0xFFF5, 0xFFF5},
      {"down on the last row scrolls the window", "0<Enter>" + toLastRow, "<Down>", PageBytes() - 16, PageBytes()},
      {"pgdn", "0<Enter>", "<PgDn>", 0, PageBytes()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    // With both bytes at zero, the result tells which half a digit went to. For a single byte, 4
    // and then 1 must give 10h; a 1 taken as the low half would give 41h.
    for (uint32_t a : {c.first, c.second}) session.code.StoreByte(static_cast<uint16_t>(a), 0);
    Run(c.toFirst + "4" + c.move + "1");
    EXPECT_EQ(CursorAddress(), Hex4(c.second));
    // When both digits go to the same byte, the second has already overwritten the 40h of the
    // first.
    if (c.first != c.second) {
      EXPECT_EQ(session.code.Byte(static_cast<uint16_t>(c.first)), 0x40);
    }
    EXPECT_EQ(session.code.Byte(static_cast<uint16_t>(c.second)), 0x10) << "the 1 starts a new byte with its high half";
    // The top is read from the picture, because each kind of move leaves the window at a different
    // place.
    const uint32_t offset = c.second - std::stoul(TopAddress(), nullptr, 16);
    EXPECT_EQ(atLastKey.cursorX, 12 + 3 * static_cast<int>(offset % 16)) << "on the byte's second digit";
  }
}

TEST_P(HexDumpViewTest, TabSwitchesTheLegendAndTheCursorColumn) {
  Run("100<Enter><Right><Tab>");
  // The legend names the mode that <Tab> would switch to, not the current one. The two blanks
  // after "Hex" make sure that the end of the longer "ASCII" is gone.
  EXPECT_EQ(LastKeyText(32, 4, 10), "Edit Hex  ");
  EXPECT_EQ(atLastKey.cursorX, 62);
  // The visit before ended in ASCII mode. Two <Tab> keys end in hex mode here, so each visit
  // starts with hex input again.
  Run("100<Enter><Tab><Tab>");
  EXPECT_EQ(LastKeyText(32, 4, 10), "Edit ASCII");
  EXPECT_EQ(atLastKey.cursorX, 11);
}

// The byte at FFFFh cannot be followed by a move; its row is drawn again so that both
// columns show the byte that was stored.
TEST_P(HexDumpViewTest, TypingTheLastByteOfMemory) {
  // From the last page's start, w-1 rows down is FFF0h, and 15 bytes to the right is FFFFh.
  const std::string toFFFF = Hex4(LastTop()) + "<Enter>" + Repeat("Down", WorkLines() - 1) + Repeat("Right", 15);
  const int row = WorkRow(WorkLines() - 1);
  // Both ways of typing store the same byte, since 5Ah is the code of "Z"; the checks below can
  // therefore be shared.
  for (const std::string& typed : {std::string("5A"), std::string("<Tab>Z")}) {
    SCOPED_TRACE(typed);
    messages.clear();
    // Without this the second round would find the 5Ah of the first, and would pass even if
    // nothing were stored.
    session.code.StoreByte(0xFFFF, 0);
    Run(toFFFF + typed);
    EXPECT_EQ(session.code.Byte(0xFFFF), 0x5A);
    EXPECT_EQ(LastKeyText(56, row, 2), "5A");
    EXPECT_EQ(LastKeyText(76, row, 1), "Z");
    EXPECT_EQ(CursorAddress(), "FFFF");
    EXPECT_EQ(CursorMarks(), std::to_string(WorkLines() - 1) + ":15 ");
    // The byte is stored first and the step to the next one fails after that, which gives a single
    // message for the whole input.
    EXPECT_EQ(messages, std::vector<std::string>{"Code memory limit reached"});
  }
}

TEST_P(HexDumpViewTest, StartAddressesAndOtherKeys) {
  // 17 steps to the right lead to 0011h, in the second row. A refused address has to keep this
  // cursor and the window at 0000h, while an accepted one puts both on the new address.
  const struct {
    const char* name;
    std::string script;
    std::string top, cursor;
    std::vector<std::string> messages;
  } cases[] = {
      {"F9 later", "0<Enter><Right*17><F9>1234<Enter>", "1234", "1234", {}},
      {"F9 later, not hex", "0<Enter><Right*17><F9>12G<Enter>", "0000", "0011", {"Invalid address"}},
      {"F9 later, Esc", "0<Enter><Right*17><F9><Esc>", "0000", "0011", {"Invalid address"}},
      {"keys the view does not use", "0<Enter><Ins><F1><Home>", "0000", "0000", {"Invalid Input", "Invalid Input", "Invalid Input"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    Run(c.script);
    EXPECT_EQ(TopAddress(), c.top);
    EXPECT_EQ(CursorAddress(), c.cursor);
    EXPECT_EQ(messages, c.messages);
    // The address prompt must not leave the status line damaged, whichever way it ended.
    EXPECT_EQ(LastKeyText(3, ScreenLayout.messageRow, 17), "Actual Address : ");
  }
}

TEST_P(HexDumpViewTest, StartAddressRefusedOnOpeningClosesTheView) {
  // An empty field, text that is not hex, and <Esc> after a valid digit get the same message and
  // close the view, as there is no window to return to.
  for (const std::string& script : {std::string("<Enter>"), std::string("XY<Enter>"), std::string("1<Esc>")}) {
    SCOPED_TRACE(script);
    messages.clear();
    // The keys are queued directly and without a closing <Esc>. The view has to return by itself,
    // and the check for keys left shows that it read the whole script.
    TypeKeys(console, script);
    RunHexDumpView(session);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(messages, std::vector<std::string>{"Invalid address"});
    EXPECT_EQ(Text(70, 4, 9), "Main-Menu");
      EXPECT_FALSE(TheScreen().CursorVisible());
  }
}

// The address of one visit does not carry over: the next opening asks again and closes
// on a refused address.
TEST_P(HexDumpViewTest, EveryOpeningAsksForItsOwnStartAddress) {
  // Leaves an accepted address behind. A view that remembered it could take the bare <Enter> of
  // the next visit as 1234h and stay open.
  Run("1234<Enter>");
  messages.clear();
  TypeKeys(console, "<Enter>");
  RunHexDumpView(session);
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid address"});
  EXPECT_EQ(Text(70, 4, 9), "Main-Menu");
  EXPECT_FALSE(TheScreen().CursorVisible());
}

// Runs the tests with both window sizes, since the limits near FFFFh move with the number of bytes
// on a page.
INSTANTIATE_TEST_SUITE_P(WorkRows, HexDumpViewTest, ::testing::Values(25, 50), RowsName);

}  // namespace
}  // namespace vortan
