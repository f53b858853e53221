// The traced form of the disassembly view in the real workbench in tmux: Ctrl-T, following a
// call and coming back, the cross-reference pop-up, a name written to prog.ctl at once, taken
// back and read again at the next load, a comment, the marks and the help over the view.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/vortan/support/WorkbenchSession.h"

namespace vortan {
namespace {

using vortan::testing::ReadText;
using vortan::testing::WorkbenchSession;

// 0000 LJMP 0030h; 0030 MOV DPTR,#0040h, CLR A, MOVC A,@A+DPTR, LCALL 0050h, SJMP $;
// 0040 "Hello",00h,01h,02h,03h; 0050 RET.
constexpr std::string_view kProgram =
    ":03000000020030CB\n"
    ":0A003000900040E49312005080FE9F\n"
    ":0900400048656C6C6F00010203BD\n"
    ":01005000228D\n"
    ":00000001FF\n";

class TracedViewEndToEnd : public WorkbenchSession {
 protected:
  void SetUp() override {
    std::ofstream(dir.File("prog.hex")) << kProgram;
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu());
    LoadHexFile("prog.hex", "0017");
  }

  // F4 at `address`, then Ctrl-T.
  void OpenTraced(const std::string& address) {
    tmux->SendKeys({"F4"});
    ASSERT_TRUE(tmux->WaitForText("Start Address : "));
    tmux->SendText(address);
    tmux->SendKeys({"Enter"});
    ASSERT_TRUE(tmux->WaitForText("Scroll, select function"));
    tmux->SendKeys({"C-t"});
  }
  // The line the cursor stands on, once it shows `text` (from its address on).
  bool WaitForCursorLine(const std::string& text) {
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kDefaultTimeout;
    std::string line;
    while (std::chrono::steady_clock::now() < deadline) {
      line = tmux->CaptureLine(std::stoi(tmux->Format("#{cursor_y}")));
      if (line.find("║ " + text) == 0) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << "the cursor line shows '" << line << "', not '" << text << "'";
    return false;
  }
  bool WaitForFile(const std::string& name, const std::string& part, bool present = true) {
    const auto deadline = std::chrono::steady_clock::now() + testsupport::kDefaultTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
      if (std::filesystem::exists(dir.File(name)) && (ReadText(dir.File(name)).find(part) != std::string::npos) == present)
        return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    ADD_FAILURE() << name << (present ? " lacks '" : " still has '") << part << "'";
    return false;
  }
  void Type(const std::string& text) {
    tmux->SendText(text);
    tmux->SendKeys({"Enter"});
  }
};

TEST_F(TracedViewEndToEnd, CtrlTShowsLabelsOperandsAndDataAndGoesBack) {
  OpenTraced("0000");
  ASSERT_TRUE(tmux->WaitForText("0000 : L0000:"));
  EXPECT_TRUE(WaitForCursorLine("0000 : 02 00 30    LJMP     L0030"));
  tmux->SendKeys({"F9"});
  ASSERT_TRUE(tmux->WaitForText("Start Address : "));
  Type("30");
  ASSERT_TRUE(WaitForCursorLine("0030 : 90 00 40    MOV      DPTR,#D0040"));
  EXPECT_TRUE(tmux->WaitForText("0035 : 12 00 50    LCALL    L0050"));
  EXPECT_TRUE(tmux->WaitForText("0040 :             DB       'Hello'"));
  // Back to the plain lines at the cursor, byte for byte as before.
  tmux->SendKeys({"C-t"});
  ASSERT_TRUE(WaitForCursorLine("0030 : 90 00 40    MOV      DPTR,#0040H"));
  EXPECT_TRUE(tmux->WaitForText("0035 : 12 00 50    LCALL    0050H"));
  tmux->SendKeys({"Escape"});
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
}

TEST_F(TracedViewEndToEnd, FollowBackAndCrossReferences) {
  OpenTraced("0000");
  ASSERT_TRUE(WaitForCursorLine("0000 : 02 00 30    LJMP     L0030"));
  tmux->SendKeys({"C-g"});
  ASSERT_TRUE(WaitForCursorLine("0030 : 90 00 40    MOV      DPTR,#D0040"));
  tmux->SendKeys({"Down", "Down", "Down"});
  ASSERT_TRUE(WaitForCursorLine("0035 : 12 00 50    LCALL    L0050"));
  tmux->SendKeys({"C-g"});
  ASSERT_TRUE(WaitForCursorLine("0050 : 22          RET"));
  tmux->SendKeys({"C-b"});
  ASSERT_TRUE(WaitForCursorLine("0035 : 12 00 50    LCALL    L0050"));
  tmux->SendKeys({"C-b"});
  ASSERT_TRUE(WaitForCursorLine("0000 : 02 00 30    LJMP     L0030"));

  // Who calls 0050h: the pop-up lists the LCALL, Enter goes there.
  tmux->SendKeys({"F9"});
  ASSERT_TRUE(tmux->WaitForText("Start Address : "));
  Type("50");
  ASSERT_TRUE(WaitForCursorLine("0050 : 22          RET"));
  tmux->SendKeys({"C-x"});
  ASSERT_TRUE(tmux->WaitForText("References to 0050h"));
  EXPECT_TRUE(tmux->WaitForText("call     0035 : 12 00 50    LCALL    L0050"));
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForTextGone("References to 0050h"));
  EXPECT_TRUE(WaitForCursorLine("0035 : 12 00 50    LCALL    L0050"));
  // Esc closes the pop-up where it was.
  tmux->SendKeys({"C-x"});
  ASSERT_TRUE(tmux->WaitForText("No references to 0035h"));
  tmux->SendKeys({"Escape"});
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
}

TEST_F(TracedViewEndToEnd, ANameIsWrittenAtOnceUndoneAndReadAgainAtTheNextLoad) {
  OpenTraced("50");
  ASSERT_TRUE(WaitForCursorLine("0050 : 22          RET"));
  tmux->SendKeys({"C-n"});
  ASSERT_TRUE(tmux->WaitForText("Name : "));
  Type("1ST");
  ASSERT_TRUE(tmux->WaitForText("Not a valid name: 1ST"));
  tmux->SendKeys({"C-n"});
  ASSERT_TRUE(tmux->WaitForText("Name : "));
  Type("PUTS");
  ASSERT_TRUE(tmux->WaitForText("0050 : PUTS:"));
  EXPECT_TRUE(WaitForFile("prog.ctl", "label 0050 PUTS"));
  tmux->SendKeys({"C-k"});
  ASSERT_TRUE(tmux->WaitForText("Comment : "));
  Type("prints nothing yet");
  ASSERT_TRUE(tmux->WaitForText("0050 : 22          RET  ; prints nothing yet"));
  EXPECT_TRUE(WaitForFile("prog.ctl", "comment 0050 prints nothing yet"));

  // Ctrl-Z takes the comment back, then the name, and the file follows.
  tmux->SendKeys({"C-z"});
  ASSERT_TRUE(tmux->WaitForTextGone("prints nothing yet"));
  tmux->SendKeys({"C-z"});
  ASSERT_TRUE(tmux->WaitForText("Undo: name PUTS at 0050h"));
  EXPECT_TRUE(tmux->WaitForText("0050 : L0050:"));
  EXPECT_TRUE(WaitForFile("prog.ctl", "PUTS", false));
  tmux->SendKeys({"C-y"});
  ASSERT_TRUE(tmux->WaitForText("0050 : PUTS:"));
  EXPECT_TRUE(WaitForFile("prog.ctl", "label 0050 PUTS"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));

  // The next load reads the notes beside the file.
  LoadHexFile("prog.hex", "0017");
  OpenTraced("30");
  EXPECT_TRUE(tmux->WaitForText("0035 : 12 00 50    LCALL    PUTS"));
  tmux->SendKeys({"Escape"});
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
}

TEST_F(TracedViewEndToEnd, MarksAndHelp) {
  OpenTraced("40");
  ASSERT_TRUE(WaitForCursorLine("0040 :             DB       'Hello'"));
  // F5 marks the text as code: the trace follows from there.
  tmux->SendKeys({"F5"});
  ASSERT_TRUE(WaitForCursorLine("0040 : 48          ORL      A,R0"));
  EXPECT_TRUE(WaitForFile("prog.ctl", "code 0040-"));
  // F7 marks it text again.
  tmux->SendKeys({"F7"});
  ASSERT_TRUE(WaitForCursorLine("0040 :             DB       'Hello'"));
  EXPECT_TRUE(WaitForFile("prog.ctl", "text 0040-"));
  tmux->SendKeys({"F1"});
  ASSERT_TRUE(tmux->WaitForText("Keys of the traced view"));
  EXPECT_TRUE(tmux->WaitForText("Ctrl-G  follow the target"));
  tmux->SendKeys({"Space"});
  ASSERT_TRUE(tmux->WaitForTextGone("Keys of the traced view"));
  // Typing on a data line makes its bytes an instruction.
  tmux->SendKeys({"Home"});
  Type("MOV A,#12H");
  ASSERT_TRUE(WaitForCursorLine("0040 : 74 12       MOV      A,#12H"));
  tmux->SendKeys({"Escape"});
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
}

// A NAME.ctl that cannot be written (here a directory took its name after the load) is said
// at the change, keeps the notes in the session and asks before the exit drops them; the
// next change that can be written writes them all.
TEST_F(TracedViewEndToEnd, ANotesFileThatCannotBeWrittenLosesNothing) {
  OpenTraced("50");
  ASSERT_TRUE(WaitForCursorLine("0050 : 22          RET"));
  std::filesystem::create_directory(dir.File("prog.ctl"));
  const size_t from = tmux->OutputSize();
  tmux->SendKeys({"C-n"});
  ASSERT_TRUE(tmux->WaitForText("Name : "));
  Type("PUTS");
  EXPECT_TRUE(tmux->WaitForOutput("File access error: prog.ctl: notes not written", from));
  ASSERT_TRUE(tmux->WaitForText("0050 : PUTS:"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Notes are not written !   Exit anyway <Y/N> ?"));
  tmux->SendText("N");
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));

  std::filesystem::remove(dir.File("prog.ctl"));
  OpenTraced("30");
  ASSERT_TRUE(WaitForCursorLine("0030 : 90 00 40    MOV      DPTR,#D0040"));
  tmux->SendKeys({"C-k"});
  ASSERT_TRUE(tmux->WaitForText("Comment : "));
  Type("start");
  EXPECT_TRUE(WaitForFile("prog.ctl", "label 0050 PUTS"));
  EXPECT_TRUE(WaitForFile("prog.ctl", "comment 0030 start"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0) << "the notes are written: no question";
}

}  // namespace
}  // namespace vortan
