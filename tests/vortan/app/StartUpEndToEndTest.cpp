// The real workbench in a real terminal: title screen, main screen, a message, the MCU
// dialog and the exit, at 25 and at 50 rows.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/vortan/support/WorkbenchSession.h"

namespace {

namespace fs = std::filesystem;
using vortan::testing::WorkbenchSession;
using vortan::testing::WriteText;

// Each test runs in an empty directory of its own: without a VORTAN.SYM there the program
// would find the bundled one next to itself, which the test that wants none avoids by
// running a copy.
class StartUpEndToEnd : public WorkbenchSession {
 protected:
  void WriteSymbols() {
    WriteText(dir.File("VORTAN.SYM"), "[MCU]\r\nALPHA 1\r\nBETA 2\r\nGAMMA 4\r\n[SFR]\r\n80 P0 7\r\n");
  }
};

TEST_F(StartUpEndToEnd, TitleThenMainScreenAt25Rows) {
  WriteSymbols();
  Start();
  ASSERT_TRUE(tmux->WaitForText("D I S A S S E M B L E R"));
  EXPECT_NE(tmux->CaptureLine(19).find(" Press Key "), std::string::npos);
  tmux->SendKeys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Main-Menu"));
  ASSERT_TRUE(tmux->WaitForText("LOG-File : closed"));
  const std::string screen = tmux->Capture();
  EXPECT_NE(screen.find("<F1> Load File"), std::string::npos);
  EXPECT_NE(tmux->CaptureLine(22).find("Select Base Function"), std::string::npos);
  EXPECT_NE(tmux->CaptureLine(22).find("MCU-Type : ALPHA"), std::string::npos);
  EXPECT_NE(tmux->CaptureLine(23).find("LOG-File : closed"), std::string::npos);
  EXPECT_EQ(screen.find("D I S A S S E M B L E R"), std::string::npos);

  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
  EXPECT_EQ(tmux->Format("#{alternate_on}"), "0");
}

TEST_F(StartUpEndToEnd, TallScreenWith43SwitchOn50Rows) {
  WriteSymbols();
  Start({.arguments = {"/43"}, .rows = 50});
  // Title window rows 20-33: its first text on row 22.
  ASSERT_TRUE(tmux->WaitForText("D I S A S S E M B L E R"));
  EXPECT_NE(tmux->CaptureLine(21).find("D I S A S S E M B L E R"), std::string::npos);
  tmux->SendKeys({"Enter"});
  // The main screen reaches the terminal in more than one write: wait for its last rows.
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  ASSERT_TRUE(tmux->WaitForText("LOG-File : closed"));
  EXPECT_NE(tmux->CaptureLine(47).find("Select Base Function"), std::string::npos);
  EXPECT_NE(tmux->CaptureLine(48).find("LOG-File : closed"), std::string::npos);
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

TEST_F(StartUpEndToEnd, InvalidKeyShowsAMessageThatIsErased) {
  WriteSymbols();
  Start();
  ASSERT_TRUE(tmux->WaitForText("Press Key"));
  tmux->SendKeys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Main-Menu"));
  const size_t before = tmux->OutputSize();
  tmux->SendText("X");
  EXPECT_TRUE(tmux->WaitForOutput("Invalid Input", before));
  EXPECT_TRUE(tmux->WaitForTextGone("Invalid Input"));
  EXPECT_FALSE(tmux->Exited());
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

TEST_F(StartUpEndToEnd, F3SelectsAnotherMcuType) {
  WriteSymbols();
  Start();
  ASSERT_TRUE(tmux->WaitForText("Press Key"));
  tmux->SendKeys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("MCU-Type : ALPHA"));
  tmux->SendKeys({"F3"});
  ASSERT_TRUE(tmux->WaitForText("Select MCU - Type"));
  EXPECT_NE(tmux->Capture().find("<3> GAMMA"), std::string::npos);
  tmux->SendText("3");
  ASSERT_TRUE(tmux->WaitForText("MCU-Type : GAMMA"));
  EXPECT_TRUE(tmux->WaitForTextGone("Select MCU - Type"));
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

TEST_F(StartUpEndToEnd, WithoutSymbolFileErrorFourteenAndNoType) {
  // A copy of the program in the empty directory finds no symbol file anywhere.
  fs::copy_file(VORTAN_PROGRAM, dir.File("vortan"));
  Start({.program = dir.File("vortan")});
  ASSERT_TRUE(tmux->WaitForText("Press Key"));
  tmux->SendKeys({"Space"});
  EXPECT_TRUE(tmux->WaitForText("Symbol definition file: not available or invalid format"));
  EXPECT_TRUE(tmux->WaitForText("MCU-Type : -------"));
  EXPECT_TRUE(tmux->WaitForTextGone("Symbol definition file"));
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

TEST_F(StartUpEndToEnd, FileNamedOnTheCommandLineIsLoadedAfterTheTitle) {
  WriteSymbols();
  // LJMP 0030H at 0000h, MOV SP,#60H at 0030h.
  WriteText(dir.File("prog.hex"), ":03000000020030CB\r\n:0300300075816077\r\n:00000001FF\r\n");
  Start({.arguments = {"prog.hex", "/43"}, .rows = 50});
  ASSERT_TRUE(tmux->WaitForText("Press Key"));
  EXPECT_EQ(tmux->Capture().find("is loaded"), std::string::npos);  // not before the title key
  tmux->SendKeys({"Space"});
  EXPECT_TRUE(tmux->WaitForText("Total bytes loaded : 0006H"));
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
  tmux->SendKeys({"F4"});
  ASSERT_TRUE(tmux->WaitForText("Start Address"));
  tmux->SendText("0");
  tmux->SendKeys({"Enter"});
  EXPECT_TRUE(tmux->WaitForText("0000 : 02 00 30    LJMP     0030H"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

TEST_F(StartUpEndToEnd, FileThatCannotBeReadIsReportedAndTheWorkbenchRuns) {
  WriteSymbols();
  Start({.arguments = {"missing.hex"}});
  ASSERT_TRUE(tmux->WaitForText("Press Key"));
  tmux->SendKeys({"Space"});
  EXPECT_TRUE(tmux->WaitForText("File access error"));
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

// A VORTAN.SYM here that gives no MCU type hides the bundled one beside the program: the
// message row names it and says why, until the first command.
TEST_F(StartUpEndToEnd, UnusableSymbolFileIsNamedWithItsReason) {
  const struct {
    std::string text, shown;
  } cases[] = {
      {"", "VORTAN.SYM: the file is empty"},
      {"#include <reg51.h>\n", "VORTAN.SYM: no MCU type defined under [MCU]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    WriteText(dir.File("VORTAN.SYM"), c.text);
    Start();
    ASSERT_TRUE(tmux->WaitForText("Press Key"));
    tmux->SendKeys({"Space"});
    EXPECT_TRUE(tmux->WaitForText("Symbol definition file: not available or invalid format"));
    EXPECT_TRUE(tmux->WaitForText(c.shown));
    EXPECT_TRUE(tmux->WaitForText("MCU-Type : -------"));
    EXPECT_NE(tmux->CaptureLine(23).find(c.shown), std::string::npos);
    tmux->SendKeys({"F3"});
    EXPECT_TRUE(tmux->WaitForTextGone(c.shown));
    tmux->SendKeys({"Escape"});
    EXPECT_EQ(tmux->WaitForExit(), 0);
  }
}

}  // namespace
