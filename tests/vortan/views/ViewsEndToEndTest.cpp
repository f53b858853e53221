// The real workbench in tmux: a HEX file loaded, the disassembly scrolled and changed with
// the one-line assembler, bytes typed into the hex dump and saved as a binary file.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

#include "tests/vortan/support/WorkbenchSession.h"

namespace vortan {
namespace {

using vortan::testing::ReadText;
using vortan::testing::WorkbenchSession;

constexpr int kFirstWorkLine = 5;  // 0-based pane line of the first work row

class ViewsEndToEnd : public WorkbenchSession {
 protected:
  void SetUp() override {
    std::filesystem::copy_file(std::string(VIEWS_FIXTURE_DIR) + "/blink.hex", dir.File("blink.hex"));
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    LoadHexFile("blink.hex", "000EH");
  }

  // Opens a view with F4 or F5 at `address`.
  void Open(const std::string& key, const std::string& address) {
    tmux->SendKeys({key});
    ASSERT_TRUE(tmux->WaitForText("Start Address : "));
    tmux->SendText(address);
    tmux->SendKeys({"Enter"});
  }
  void Press(const std::string& key, int times) {
    for (int i = 0; i < times; ++i) tmux->SendKeys({key});
  }
  // Waits until work row `line` (0-based) starts with `text`.
  bool WaitForRow(int line, const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kDefaultTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (tmux->CaptureLine(kFirstWorkLine + line).find("║ " + text) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "row " << line << " shows '" << tmux->CaptureLine(kFirstWorkLine + line) << "', not '" << text << "'";
    return false;
  }
};

TEST_F(ViewsEndToEnd, DisassembleScrollAndAssemble) {
  Open("F4", "0000");
  ASSERT_TRUE(WaitForRow(0, "0000 : 02 00 30    LJMP     0030H"));
  EXPECT_TRUE(WaitForRow(1, "0003 : 00          NOP"));
  EXPECT_TRUE(tmux->WaitForText("Scroll, select function or edit instruction"));

  // Past the page and back: the list holds the instructions above the page.
  Press("Down", 20);
  ASSERT_TRUE(WaitForRow(0, "0007 : 00          NOP"));
  EXPECT_TRUE(WaitForRow(15, "0016 : 00          NOP"));
  Press("Up", 20);
  ASSERT_TRUE(WaitForRow(0, "0000 : 02 00 30    LJMP     0030H"));

  // Over the NOP at 0003h: the following rows move by the instruction's second byte.
  tmux->SendKeys({"Down"});
  tmux->SendText("mov a,#12h");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(WaitForRow(1, "0003 : 74 12       MOV      A,#12H"));
  EXPECT_TRUE(WaitForRow(2, "0005 : 00          NOP"));
  EXPECT_TRUE(WaitForRow(0, "0000 : 02 00 30    LJMP     0030H"));

  tmux->SendKeys({"F9"});
  ASSERT_TRUE(tmux->WaitForText("Start Address : "));
  tmux->SendText("30");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(WaitForRow(0, "0030 : 75 81 60    MOV"));
  EXPECT_TRUE(WaitForRow(1, "0033 : B2 90       CPL"));

  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Main-Menu"));
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
  // The change stays in code memory: the view shows it when opened again.
  Open("F4", "3");
  EXPECT_TRUE(WaitForRow(0, "0003 : 74 12       MOV      A,#12H"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  // The assembled instruction is not saved: Esc asks first.
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Exit anyway"));
  tmux->SendText("y");
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

TEST_F(ViewsEndToEnd, TypeIntoTheHexDumpAndSaveTheBytes) {
  Open("F5", "0100");
  ASSERT_TRUE(WaitForRow(0, " 0100 : 00 00 00 00 00"));
  tmux->SendText("4142");
  tmux->SendKeys({"Tab"});
  ASSERT_TRUE(tmux->WaitForText("Edit Hex"));
  tmux->SendText("Hi\u00e9");  // é is 82h in the screen's character set
  ASSERT_TRUE(WaitForRow(0, " 0100 : 41 42 48 69 82 00"));
  EXPECT_NE(tmux->CaptureLine(kFirstWorkLine).find("ABHi\u00e9."), std::string::npos);
  EXPECT_TRUE(tmux->WaitForText("Actual Address : 0105"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));

  tmux->SendKeys({"F2"});
  ASSERT_TRUE(tmux->WaitForText("Select Type"));
  tmux->SendText("B");
  ASSERT_TRUE(tmux->WaitForText("BIN-Filename"));
  tmux->SendText("typed.bin");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("Start Address:"));
  tmux->SendText("0100");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("End Address :"));
  tmux->SendText("0104");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
  EXPECT_EQ(ReadText(dir.File("typed.bin")), "ABHi\x82");
}

// A search hit whose instruction runs past FFFFh can stand on no page: the move is refused
// and view, cursor and screen stay in step, so the next instruction typed on the cursor row
// goes where that row shows.
TEST_F(ViewsEndToEnd, SearchHitNoPageCanShowChangesNothing) {
  TypeHexDigits("FFFE", "0212");  // an LJMP whose address would lie past FFFFh
  Open("F4", "0000");
  ASSERT_TRUE(WaitForRow(0, "0000 : 02 00 30    LJMP     0030H"));
  tmux->SendKeys({"C-f"});
  ASSERT_TRUE(tmux->WaitForText("Search : "));
  tmux->SendText("02 12");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("End of code memory - input lower address"));
  EXPECT_TRUE(WaitForRow(0, "0000 : 02 00 30    LJMP     0030H"));
  ASSERT_TRUE(tmux->WaitForText("Scroll, select function or edit instruction"));
  tmux->SendText("mov a,#12h");
  tmux->SendKeys({"Enter"});
  EXPECT_TRUE(WaitForRow(0, "0000 : 74 12       MOV      A,#12H"));
  EXPECT_TRUE(WaitForRow(1, "0002 : 30 00 00    JNB"));
}

// After Ctrl-Z and Ctrl-Y, and after a search that went round, the message stands over the
// rows it speaks of: the view is drawn first.
TEST_F(ViewsEndToEnd, TheViewIsDrawnBeforeItsMessage) {
  Open("F4", "0000");
  ASSERT_TRUE(WaitForRow(1, "0003 : 00          NOP"));
  tmux->SendKeys({"Down"});
  tmux->SendText("mov a,#12h");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(WaitForRow(1, "0003 : 74 12       MOV      A,#12H"));

  const auto rowWhileShown = [this](const std::string& message, int line) {
    EXPECT_TRUE(tmux->WaitForText(message));
    return tmux->CaptureLine(kFirstWorkLine + line);
  };
  tmux->SendKeys({"C-z"});
  EXPECT_EQ(rowWhileShown("Undo: 2 bytes at 0003h", 1).find("║ 0003 : 00          NOP"), 0u);
  ASSERT_TRUE(tmux->WaitForTextGone("Undo: 2 bytes at 0003h"));
  tmux->SendKeys({"C-y"});
  EXPECT_EQ(rowWhileShown("Redo: 2 bytes at 0003h", 1).find("║ 0003 : 74 12       MOV"), 0u);
  ASSERT_TRUE(tmux->WaitForTextGone("Redo: 2 bytes at 0003h"));

  tmux->SendKeys({"F9"});
  ASSERT_TRUE(tmux->WaitForText("Start Address : "));
  tmux->SendText("0030");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(WaitForRow(0, "0030 : 75 81 60    MOV"));
  tmux->SendKeys({"C-f"});
  ASSERT_TRUE(tmux->WaitForText("Search : "));
  tmux->SendText("02 00 30");
  tmux->SendKeys({"Enter"});
  EXPECT_EQ(rowWhileShown("Search wrapped at FFFFh", 0).find("║ 0000 : 02 00 30    LJMP"), 0u);
}

// A search for bytes typed without blanks; the hit's 16-byte row comes to the top with the
// cursor on the hit.
TEST_F(ViewsEndToEnd, HexDumpSearchForBytesRunTogether) {
  Open("F5", "0105");
  ASSERT_TRUE(WaitForRow(0, " 0105 : 00 00"));
  tmux->SendKeys({"C-f"});
  ASSERT_TRUE(tmux->WaitForText("Search : "));
  tmux->SendText("8160");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(WaitForRow(0, " 0030 : 75 81 60 B2"));
  EXPECT_TRUE(tmux->WaitForText("Actual Address : 0031"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
}

}  // namespace
}  // namespace vortan
