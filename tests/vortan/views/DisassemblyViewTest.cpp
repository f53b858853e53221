// F4 on the in-memory console, on 16 and on 41 work rows: the page, the moves and their
// limits, new start addresses, and instructions typed over the cursor row.
#include "vortan/views/DisassemblyView.h"

#include <gtest/gtest.h>

#include "ViewFixture.h"

namespace vortan {
namespace {

// Feeds key scripts to the disassembly view and compares the picture at the last key read, the
// code memory and the collected messages with what is expected. Run serves visits that stay open
// to the end of the script, RunUntilClosed those that the view ends by itself. Line, LineAddress
// and HighlightedLine read the picture of the last key, while ExpectMainScreen reads the screen
// left after the view has returned. The cases of a table share one session, so each loop clears
// the messages first, and the loops that type instructions also refill the code memory. Expected
// addresses are computed from WorkLines(), because the suite runs with two screen heights.
class DisassemblyViewTest : public ViewTest {
 protected:
  void Run(std::string_view script) { ViewTest::Run(RunDisassemblyView, script); }
  // A script after which the view closes by itself (no Esc is added).
  void RunUntilClosed(std::string_view script) {
    // The whole script is queued before the view starts. No key left over afterwards shows that
    // the view did not close before it had read the last one.
    TypeKeys(console, script);
    RunDisassemblyView(session);
    EXPECT_EQ(console.KeysLeft(), 0u);
  }

  // The line shown in work row `line` when the last key was read, trailing blanks removed.
  std::string Line(int line) const {
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the erase leaves an
    // empty string.
    std::string text = LastKeyText(3, WorkRow(line), 76);
    return text.erase(text.find_last_not_of(' ') + 1);
  }
  std::string LineAddress(int line) const { return LastKeyText(3, WorkRow(line), 4); }
  // The highlighted row; -1 when there is none, -2 when there are several.
  int HighlightedLine() const {
    // The first marked row replaces -1, and a further one turns the result into -2, which then
    // stays: rows 2 and 5 give -1, 2, -2. A row counts as marked by the colour of its column 3
    // alone.
    int found = -1;
    for (int line = 0; line < WorkLines(); ++line) {
      if (LastKeyAttr(3, WorkRow(line)) == 0x70) found = found == -1 ? line : -2;
    }
    return found;
  }
  // Back at the main menu with no start address, as after every way out of the view.
  void ExpectMainScreen() const {
    EXPECT_EQ(Text(70, 4, 9), "Main-Menu");
    EXPECT_EQ(Text(3, 2, 15), "<F1> Load File ");
    EXPECT_FALSE(TheScreen().CursorVisible());
  }
  // The mask lets callers pass sums that run past FFFFh: 10000h comes out as "0000". Four digits
  // and the closing zero fit into the eight characters.
  std::string Hex4(uint32_t value) const {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value & 0xFFFF);
    return text;
  }
};

TEST_P(DisassemblyViewTest, OpensOnTheStartAddressWithLegendAndEditField) {
  // Five bytes make two instructions, three bytes at 0030h and two at 0033h. The zeros after them
  // decode as one-byte NOPs from 0035h on.
  Fill(0x0030, {0x75, 0x81, 0x60, 0xB2, 0x90});
  Run("30<Enter>");
  EXPECT_TRUE(messages.empty());

  EXPECT_EQ(LastKeyText(3, 2, 16), "<\x18> 1 Instr.back");
  EXPECT_EQ(LastKeyText(3, 3, 19), "<\x19> 1 Instr.forward");
  EXPECT_EQ(LastKeyText(24, 3, 21), "<PgDn> 1 Page forward");
  EXPECT_EQ(LastKeyText(46, 3, 20), "<F10> Write LOG-File");
  EXPECT_EQ(LastKeyText(3, 4, 19), "<Esc> Exit Sub-Menu");
  EXPECT_EQ(LastKeyText(71, 3, 8), " Disass.");
  EXPECT_EQ(LastKeyText(71, 4, 8), "Sub-Menu");
  EXPECT_EQ(LastKeyAttr(3, 2), 0x1B);
  EXPECT_EQ(LastKeyAttr(7, 2), 0x1E);
  EXPECT_EQ(LastKeyAttr(72, 3), 0x1B);
  EXPECT_EQ(LastKeyText(42, 2, 4), "    ") << "the main menu's texts are gone";
  EXPECT_EQ(LastKeyText(22, 4, 17), std::string(17, ' '));

  EXPECT_EQ(Line(0), "0030 : 75 81 60    MOV      81H,#60H");
  EXPECT_EQ(Line(1), "0033 : B2 90       CPL      90H");
  EXPECT_EQ(Line(2), "0035 : 00          NOP");
  // Row 2 is at 0035h and the rows after it go on byte by byte, so row w-1 is at 35h + (w-1) - 2.
  // With 16 rows that is 0042h.
  EXPECT_EQ(LineAddress(WorkLines() - 1), Hex4(0x35 + WorkLines() - 3));
  EXPECT_EQ(LastKeyText(2, WorkRow(0), 1), " ");
  // The bar covers the full 76 columns of the cursor row, blanks included, and the row below it
  // has none of its colour.
  EXPECT_EQ(ScreenAttrs(atLastKey, 3, WorkRow(0), 76), std::string(76, '\x70'));
  EXPECT_EQ(ScreenAttrs(atLastKey, 3, WorkRow(1), 76), std::string(76, '\x0F'));
  // The mnemonic is the 20th character of a line that begins in column 3, so the edit field and
  // the text cursor start in column 3 + 19 = 22.
  EXPECT_EQ(LastKeyText(22, WorkRow(0), 3), "MOV");
  EXPECT_EQ(atLastKey.cursorX, 22);
  EXPECT_EQ(atLastKey.cursorY, WorkRow(0));
  EXPECT_TRUE(atLastKey.CursorVisible());
  // The prompt has 43 characters. The 12 blanks after it fill the 55 columns, so a remainder of
  // the address prompt would show up here.
  EXPECT_EQ(LastKeyText(3, ScreenLayout.promptRow, 55), "Scroll, select function or edit instruction" + std::string(12, ' '));
  EXPECT_EQ(LastKeyText(3, ScreenLayout.messageRow, 55), std::string(55, ' '));

  ExpectMainScreen();
}

// Scrolling over code memory full of NOPs, where entry k of the list is address start + k.
TEST_P(DisassemblyViewTest, MovesAndTheirLimits) {
  const int w = WorkLines();
  // From row 0, w-1 steps bring the cursor to the last row without scrolling; the next <Down> is
  // the first one that scrolls.
  const std::string down = "<Down*" + std::to_string(w - 1) + ">";
  // PgDns that keep whole pages inside the list; one more shows the list's last page.
  const std::string fullPages = "<PgDn*" + std::to_string((2000 - w) / w) + ">";
  // The entries run from 0 to 2000, so the last full page starts at 2000 - (w-1): entry 1985 with
  // 16 rows, 1960 with 41. The whole pages before it end at the tops 1984 and 1927.
  const int lastTop = 2001 - w;
  // From FF05h the instruction at FFFFh is entry 250, after which the addresses wrap.
  const std::string toWrap = "<PgDn*" + std::to_string(w == 16 ? 15 : 6) + ">";
  // The top of the page whose last row is FFFFh: FFF0h with 16 rows, FFD7h with 41. The last
  // <PgDn> of toWrap is cut short to reach it: with 16 rows, 14 pages lead to entry 224, and the
  // 15th stops at 235 instead of 240. That shortened step gives no message; the next one does.
  const uint32_t wrapTop = 0x10000 - w;
  const std::string limit = "Code memory limit reached", start = "Disassembler start address reached",
                    exceeded = "Display buffer exceeded";
  const struct {
    const char* name;
    std::string script;
    // The address expected in row 0. In the cases that start at 0 it is also the number of the
    // list entry, since each NOP takes one byte.
    uint32_t top;
    int cursor;
    // The messages in the order they came. An empty list is a check too: reaching a limit exactly
    // is silent, and going beyond it is reported.
    std::vector<std::string> messages;
  } cases[] = {
      {"up on the first row", "0<Enter><Up>", 0, 0, {start}},
      {"down and up again", "0<Enter><Down><Up>", 0, 0, {}},
      {"down to the last row", "0<Enter>" + down, 0, w - 1, {}},
      {"down on the last row scrolls", "0<Enter>" + down + "<Down>", 1, w - 1, {}},
      {"up on the first row of a scrolled page", "0<Enter>" + down + "<Down><Up*" + std::to_string(w) + ">", 0, 0, {}},
      {"pgdn and pgup keep the cursor row", "0<Enter><Down*3><PgDn><PgDn><PgUp>", static_cast<uint32_t>(w), 3, {}},
      {"pgup near the start goes to entry 0", "0<Enter>" + down + "<Down><Down><PgUp>", 0, w - 1, {}},
      {"pgup on the first page", "0<Enter><Down><PgUp>", 0, 1, {start}},
      {"pgdn while a whole page follows", "0<Enter>" + fullPages, static_cast<uint32_t>((2000 - w) / w * w), 0, {}},
      {"pgdn beyond entry 2000 shows the last page", "0<Enter>" + fullPages + "<PgDn>", static_cast<uint32_t>(lastTop), 0, {exceeded}},
      {"down beyond entry 2000", "0<Enter>" + fullPages + "<PgDn>" + down + "<Down>", static_cast<uint32_t>(lastTop), w - 1,
       {exceeded, exceeded}},
      {"pgdn stops the page before the wrap", "FF05<Enter>" + toWrap, wrapTop, 0, {}},
      {"pgdn at the wrap", "FF05<Enter>" + toWrap + "<PgDn>", wrapTop, 0, {limit}},
      {"down at the wrap", "FF05<Enter>" + toWrap + down + "<Down>", wrapTop, w - 1, {limit}},
      {"a first page that ends at FFFFh", Hex4(0x10000 - w) + "<Enter>", 0x10000 - static_cast<uint32_t>(w), 0, {}},
      {"down from a page that ends at FFFFh", Hex4(0x10000 - w) + "<Enter>" + down + "<Down>", 0x10000 - static_cast<uint32_t>(w),
       w - 1, {limit}},
  };
  // As an example, "up on the first row of a scrolled page" has top 1 and the cursor on row w-1
  // before its w <Up> keys. The first w-1 of them bring the cursor to row 0, and the last one
  // scrolls the top back to 0, without the start address message.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    Run(c.script);
    EXPECT_EQ(LineAddress(0), Hex4(c.top));
    // With one-byte instructions the last row is w-1 bytes after the first. This also catches a
    // page that scrolled at its top but was not redrawn at its bottom.
    EXPECT_EQ(LineAddress(w - 1), Hex4(c.top + static_cast<uint32_t>(w) - 1));
    EXPECT_EQ(HighlightedLine(), c.cursor);
    EXPECT_EQ(atLastKey.cursorY, WorkRow(c.cursor));
    EXPECT_EQ(messages, c.messages);
  }
}

// The list holds 2001 entries from the start address whatever the instructions' lengths.
TEST_P(DisassemblyViewTest, TheListFollowsTheInstructionLengths) {
  // The condition stops the fill at FFFCh, so that no LJMP runs past FFFFh; the byte at FFFFh is
  // left as it was.
  for (uint32_t a = 0; a + 3 <= 0x10000; a += 3) Fill(static_cast<uint16_t>(a), {0x02, 0x00, 0x00});  // LJMP 0000H
  const int w = WorkLines();
  // One <PgDn> more than there are whole pages brings up the page that ends with entry 2000. At
  // three bytes each that entry is at 6000, or 1770h, so the list is limited by its entries and
  // not by addresses.
  Run("0<Enter><PgDn*" + std::to_string((2000 - w) / w + 1) + ">");
  EXPECT_EQ(messages, std::vector<std::string>{"Display buffer exceeded"});
  EXPECT_EQ(Line(w - 1), Hex4(2000 * 3) + " : 02 00 00    LJMP     0000H");
}

// On opening there is no earlier page to fall back on, so a refused address ends the visit.
// NewStartAddressLater has the same refusals with a page already shown, which then stays.
TEST_P(DisassemblyViewTest, StartAddressRefusedOnOpeningClosesTheView) {
  // The last case is one byte beyond the highest start accepted: with 16 rows FFF0h still fills
  // the page up to FFFFh, while FFF1h would need a row at 10000h.
  const struct {
    const char* name;
    std::string script;
    std::string message;
  } cases[] = {
      {"nothing typed", "<Enter>", "Invalid address"},
      {"not hex", "12G4<Enter>", "Invalid address"},
      {"Esc at the prompt", "12<Esc>", "Invalid address"},
      {"first page past FFFFh", Hex4(0x10000 - WorkLines() + 1) + "<Enter>", "End of code memory - input lower address"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    RunUntilClosed(c.script);
    EXPECT_EQ(messages, std::vector<std::string>{c.message});
    ExpectMainScreen();
  }
}

// The address of one visit does not carry over: the next opening asks again and closes
// on a refused address.
TEST_P(DisassemblyViewTest, EveryOpeningAsksForItsOwnStartAddress) {
  // This visit leaves 1234h behind as a possible default. If the view kept it, the bare <Enter>
  // below would be accepted and the view would stay open.
  Run("1234<Enter>");
  messages.clear();
  RunUntilClosed("<Enter>");
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid address"});
  ExpectMainScreen();
}

TEST_P(DisassemblyViewTest, NewStartAddressLater) {
  const int w = WorkLines();
  // Most scripts first move the cursor to row 2. That tells the two outcomes apart: a refused
  // address keeps top 0 and row 2, an accepted one puts the cursor on row 0 of the new page.
  const struct {
    const char* name;
    std::string script;
    uint32_t top;
    int cursor;
    std::vector<std::string> messages;
  } cases[] = {
      {"accepted", "0<Enter><Down*2><F9>1234<Enter>", 0x1234, 0, {}},
      {"not hex keeps the page", "0<Enter><Down*2><F9>XYZ<Enter>", 0, 2, {"Invalid address"}},
      {"Esc keeps the page", "0<Enter><Down*2><F9><Esc>", 0, 2, {"Invalid address"}},
      {"past FFFFh keeps the page", "0<Enter><Down*2><F9>" + Hex4(0x10000 - w + 1) + "<Enter>", 0, 2,
       {"End of code memory - input lower address"}},
      {"a page that ends at FFFFh", "0<Enter><F9>" + Hex4(0x10000 - w) + "<Enter>", 0x10000 - static_cast<uint32_t>(w), 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    Run(c.script);
    EXPECT_EQ(LineAddress(0), Hex4(c.top));
    EXPECT_EQ(HighlightedLine(), c.cursor);
    EXPECT_EQ(messages, c.messages);
    // After F9 the edit prompt has to be back whether the address was accepted or refused.
    EXPECT_EQ(LastKeyText(3, ScreenLayout.promptRow, 44), "Scroll, select function or edit instruction ");
    EXPECT_EQ(LastKeyAttr(19, ScreenLayout.promptRow), 0x1F) << "no trace of the address field";
  }
}

TEST_P(DisassemblyViewTest, TypedInstructions) {
  const int w = WorkLines();
  const std::string nop2 = "0002 : 00          NOP";
  // A first character typed replaces the text of the field, so NOP typed over LJMP 1234H is just
  // NOP, while <End> first keeps the old text for editing. SJMP $ at 0002h gives FEh, since the
  // distance counts from the next instruction: 0002h - 0004h = -2. The NOP over the LJMP stores
  // one byte, and the 12 34 left behind decode with the following 00 as LCALL 3400H.
  const struct {
    const char* name;
    std::vector<uint8_t> code;  // at 0000h, NOPs after it
    std::string script;
    std::vector<uint8_t> memory;  // 0000h-0005h afterwards
    // A refused text shows here as it was typed, next to the unchanged address and bytes of its
    // row.
    std::vector<std::string> lines;  // rows 0-3 afterwards
    // INVAL typed over a row that already shows INVAL is refused, but <Enter> on the untouched row
    // is silent. So it matters whether the field was edited, not whether its text differs.
    std::vector<std::string> messages;
  } cases[] = {
      {"MOV A,#12H over a NOP moves the next row", {}, "0<Enter><Down*2>MOV A,#12H<Enter>", {0, 0, 0x74, 0x12, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", "0002 : 74 12       MOV      A,#12H", "0004 : 00          NOP"}, {}},
      {"lower case", {}, "0<Enter><Down*2>mov a , #12h<Enter>", {0, 0, 0x74, 0x12, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", "0002 : 74 12       MOV      A,#12H", "0004 : 00          NOP"}, {}},
      {"a character constant keeps its case", {}, "0<Enter><Down*2>mov a,#'a'<Enter>", {0, 0, 0x74, 0x61, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", "0002 : 74 61       MOV      A,#61H", "0004 : 00          NOP"}, {}},
      {"SJMP $", {}, "0<Enter><Down*2>sjmp $<Enter>", {0, 0, 0x80, 0xFE, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", "0002 : 80 FE       SJMP     0002H", "0004 : 00          NOP"}, {}},
      {"a shorter instruction moves the rows up", {0x02, 0x12, 0x34}, "0<Enter>NOP<Enter>", {0, 0x12, 0x34, 0, 0, 0},
       {"0000 : 00          NOP", "0001 : 12 34 00    LCALL    3400H", "0004 : 00          NOP", "0005 : 00          NOP"}, {}},
      {"edited text: operands changed", {0x74, 0x12}, "0<Enter><End><BS><BS><BS>34H<Enter>", {0x74, 0x34, 0, 0, 0, 0},
       {"0000 : 74 34       MOV      A,#34H", "0002 : 00          NOP", "0003 : 00          NOP", "0004 : 00          NOP"}, {}},
      // The refused text stays in the field, to be corrected.
      {"rejected text", {}, "0<Enter><Down*2>MOVE A,B<Enter>", {0, 0, 0, 0, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", "0002 : 00          MOVE A,B", "0003 : 00          NOP"},
       {"Invalid Instruction"}},
      {"rejected text corrected", {}, "0<Enter><Down*2>SJMP 1000H<Enter><End><BS*5>0002H<Enter>", {0, 0, 0x80, 0xFE, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", "0002 : 80 FE       SJMP     0002H", "0004 : 00          NOP"},
       {"Invalid Instruction: target out of reach of SJMP"}},
      {"rejected text entered again unchanged", {}, "0<Enter><Down*2>MOV A,#300<Enter><Enter>", {0, 0, 0, 0, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", "0002 : 00          MOV A,#300", "0003 : 00          NOP"},
       {"Invalid Instruction: value out of range", "Invalid Instruction: value out of range"}},
      {"INVAL alone stores nothing", {0, 0, 0xA5, 0x12}, "0<Enter><Down*2>INVAL<Enter>", {0, 0, 0xA5, 0x12, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", "0002 : A5 12       INVAL", "0004 : 00          NOP"},
       {"Invalid Instruction"}},
      {"Enter without a change", {0, 0, 0xA5, 0x12}, "0<Enter><Down*2><Enter>", {0, 0, 0xA5, 0x12, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", "0002 : A5 12       INVAL", "0004 : 00          NOP"}, {}},
      {"cursor moves inside the field are no change", {0, 0, 0xA5, 0x12}, "0<Enter><Down*2><Right><Home><Enter>",
       {0, 0, 0xA5, 0x12, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", "0002 : A5 12       INVAL", "0004 : 00          NOP"}, {}},
      {"keys that are not the view's", {}, "0<Enter><Ins><F1><Tab>", {0, 0, 0, 0, 0, 0},
       {"0000 : 00          NOP", "0001 : 00          NOP", nop2, "0003 : 00          NOP"}, {"Invalid Input", "Invalid Input"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    // Clears the bytes of the case before, and has to come before the case's own code, which it
    // would otherwise wipe out. An empty code list leaves just the NOPs.
    Fill(0, std::vector<uint8_t>(8, 0));
    Fill(0, c.code);
    Run(c.script);
    EXPECT_EQ(Memory(0, 6), c.memory);
    for (int line = 0; line < 4; ++line) EXPECT_EQ(Line(line), c.lines[static_cast<size_t>(line)]) << line;
    EXPECT_EQ(messages, c.messages);
    // The rest of the page follows the list.
    const uint16_t afterRow3 = static_cast<uint16_t>(std::stoul(c.lines[3].substr(0, 4), nullptr, 16) + 1);
    // Row 3 is a one-byte NOP in each case, so row 4 is at afterRow3 and row w-1 another w-5 bytes
    // on. In the first case row 3 is at 0004h, and with 16 rows the last one is at 5 + 16 - 5 =
    // 0010h.
    EXPECT_EQ(LineAddress(w - 1), Hex4(afterRow3 + static_cast<uint32_t>(w) - 5));
    // Stored or refused, the text leaves the text cursor at the start of the field, ready for the
    // next input.
    EXPECT_EQ(atLastKey.cursorX, 22);
  }
}

// The page of NOPs ends at FFFFh; an instruction typed at FFFEh or FFFFh must fit below
// 10000h, since its last bytes would otherwise land on the reset vector at 0000h.
TEST_P(DisassemblyViewTest, InstructionsMustEndAtFFFFh) {
  const uint32_t w = static_cast<uint32_t>(WorkLines());
  const std::string limit = "Code memory limit reached";
  // The limit depends on the length of the encoded instruction: RET fits at FFFFh, MOV A,#12H
  // needs FFFEh, and a three-byte jump fits at neither. SJMP 0FFFFH at FFFFh jumps to itself and
  // is well within reach, so its length alone is the reason for the refusal.
  const struct {
    const char* name;
    uint32_t at;
    std::string text;
    std::vector<uint8_t> memory;  // FFFEh, FFFFh, 0000h, 0001h afterwards
    std::vector<std::string> messages;
  } cases[] = {
      {"two bytes at FFFFh", 0xFFFF, "MOV A,#12H", {0, 0, 0xAA, 0xBB}, {limit}},
      {"three bytes at FFFFh", 0xFFFF, "LJMP 1234H", {0, 0, 0xAA, 0xBB}, {limit}},
      {"three bytes at FFFEh", 0xFFFE, "LCALL 0", {0, 0, 0xAA, 0xBB}, {limit}},
      {"a relative jump at FFFFh", 0xFFFF, "SJMP 0FFFFH", {0, 0, 0xAA, 0xBB}, {limit}},
      {"one byte at FFFFh", 0xFFFF, "RET", {0, 0x22, 0xAA, 0xBB}, {}},
      {"two bytes at FFFEh end at FFFFh", 0xFFFE, "MOV A,#12H", {0x74, 0x12, 0xAA, 0xBB}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    Fill(0xFFF0, std::vector<uint8_t>(16, 0));
    // Values other than zero at 0000h and 0001h show up a write that wrapped round, even if it
    // stored a zero as LCALL 0 would.
    Fill(0, {0xAA, 0xBB});
    const int line = static_cast<int>(w - 1 - (0xFFFF - c.at));
    Run(Hex4(0x10000 - w) + "<Enter><Down*" + std::to_string(line) + ">" + c.text + "<Enter>");
    // The four bytes lie on both sides of the wrap, so they are read in two parts.
    EXPECT_EQ(Memory(0xFFFE, 2), (std::vector<uint8_t>{c.memory[0], c.memory[1]}));
    EXPECT_EQ(Memory(0, 2), (std::vector<uint8_t>{c.memory[2], c.memory[3]}));
    EXPECT_EQ(messages, c.messages);
    // After a refusal as well as after a store the cursor stays on the row of the typed address.
    EXPECT_EQ(LineAddress(line), Hex4(c.at));
    EXPECT_EQ(HighlightedLine(), line);
  }
}

TEST_P(DisassemblyViewTest, TypingOnAScrolledPageKeepsTheRowsAbove) {
  const int w = WorkLines();
  // The first w-1 <Down> keys reach the last row and one more scrolls, so the page starts at 0001h
  // and the cursor row is at address w when the LJMP is typed.
  Run("0<Enter><Down*" + std::to_string(w) + ">LJMP 1234H<Enter>");
  EXPECT_EQ(Memory(static_cast<uint16_t>(w), 3), (std::vector<uint8_t>{0x02, 0x12, 0x34}));
  EXPECT_EQ(LineAddress(0), "0001");
  // The row above the cursor keeps its address, although the instruction below it has grown from
  // one byte to three.
  EXPECT_EQ(LineAddress(w - 2), Hex4(static_cast<uint32_t>(w) - 1));
  EXPECT_EQ(Line(w - 1), Hex4(static_cast<uint32_t>(w)) + " : 02 12 34    LJMP     1234H");
  EXPECT_EQ(HighlightedLine(), w - 1);
  // The list was rebuilt from the cursor on: the next row comes three bytes further.
  messages.clear();
  // Starting at the LJMP itself brings the row after it into view, which was below the page in the
  // first visit. With 16 rows it is at 0010h + 3 = 0013h.
  Run("0<Enter><F9>" + Hex4(static_cast<uint32_t>(w)) + "<Enter><Down>");
  EXPECT_EQ(LineAddress(1), Hex4(static_cast<uint32_t>(w) + 3));
}

// Keys typed faster than the screen is drawn: no picture between them, the same final page.
TEST_P(DisassemblyViewTest, QueuedKeysAreNotDrawnOneByOne) {
  const int w = WorkLines();
  // Of the 300 steps w-1 move the bar down and the other 301-w scroll. With 16 rows that is 285,
  // and the top ends at 0100h + 285 = 021Dh.
  Run("100<Enter><Down*300>");
  // The final page alone would not show whether the steps between were drawn; the count of
  // presented pictures does.
  EXPECT_LE(console.PresentCount(), 1);
  EXPECT_EQ(LineAddress(0), Hex4(0x100 + 301 - static_cast<uint32_t>(w)));
  EXPECT_EQ(HighlightedLine(), w - 1);
}

TEST_P(DisassemblyViewTest, EscDuringAnEditDropsIt) {
  // The script has its own <Esc>, so the view is called directly and not through Run. This one key
  // both drops the typed text and leaves the view.
  TypeKeys(console, "0<Enter>MOV A,#12H<Esc>");
  RunDisassemblyView(session);
  EXPECT_EQ(Memory(0, 2), (std::vector<uint8_t>{0, 0}));
  EXPECT_TRUE(messages.empty());
  ExpectMainScreen();
}

TEST_P(DisassemblyViewTest, SymbolNamesOfTheSelectedMcu) {
  UseSymbols("[MCU]\nALPHA 1\nBETA 2\n[SFR]\nE0 ACC 1\n");
  // <Enter> stores the instruction and leaves the cursor on its row, so <Down> leads to 0002h,
  // just behind the two bytes of the MOV. Both instructions take ACC as the direct address E0h.
  Run("0<Enter>MOV A,ACC<Enter><Down>PUSH ACC<Enter>");
  EXPECT_EQ(Memory(0, 4), (std::vector<uint8_t>{0xE5, 0xE0, 0xC0, 0xE0}));
  EXPECT_EQ(Line(0), "0000 : E5 E0       MOV      A,ACC");
  // With an MCU whose mask shares no bit with the record the name is unknown.
  messages.clear();
  // The tables stay as they are and just the selected MCU changes, so a different result can come
  // from the mask alone.
  session.currentMcu = 2;
  session.currentMcuMask = 2;
  // The bytes E5 E0 of the first visit are still in memory; the refused PUSH must not change them.
  Run("0<Enter>PUSH ACC<Enter>");
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid Instruction"});
  // The row keeps the refused text for correction.
  EXPECT_EQ(Line(0), "0000 : E5 E0       PUSH ACC");
}

// The values are screen heights. Nine rows of each go to the frame, legend and prompts, which
// leaves 16 and 41 work rows.
INSTANTIATE_TEST_SUITE_P(WorkRows, DisassemblyViewTest, ::testing::Values(25, 50), RowsName);

}  // namespace
}  // namespace vortan
