// The real workbench in a real terminal: title screen, main screen, a message, the MCU
// dialog and the exit, at 25 and at 50 rows.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/TmuxSession.h"

namespace {

namespace fs = std::filesystem;
using testsupport::TmuxOptions;
using testsupport::TmuxSession;

class StartUpEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    directory = fs::temp_directory_path() /
                ("vortan-e2e-" + std::to_string(getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(directory);
    fs::create_directories(directory);
  }
  void TearDown() override { fs::remove_all(directory); }

  void WriteSymbols() {
    std::ofstream(directory / "VORTAN.SYM") << "[MCU]\r\nALPHA 1\r\nBETA 2\r\nGAMMA 4\r\n"
                                               "[SFR]\r\n80 P0 7\r\n";
  }
  std::unique_ptr<TmuxSession> Start(std::vector<std::string> arguments = {}, int rows = 25) {
    TmuxOptions options;
    options.command = {VORTAN_PROGRAM};
    options.command.insert(options.command.end(), arguments.begin(), arguments.end());
    options.rows = rows;
    // An empty directory of its own: without a VORTAN.SYM here the program would find the
    // bundled one next to itself, which the tests that want none avoid by naming a copy.
    options.workingDirectory = directory.string();
    auto session = std::make_unique<TmuxSession>(options);
    EXPECT_TRUE(session->Started()) << session->StartError();
    return session;
  }

  fs::path directory;
};

TEST_F(StartUpEndToEnd, TitleThenMainScreenAt25Rows) {
  WriteSymbols();
  auto tmux = Start();
  ASSERT_TRUE(tmux->WaitForText("D I S A S S E M B L E R"));
  EXPECT_NE(tmux->CaptureLine(19).find(" Press Key "), std::string::npos);
  tmux->SendKeys({"Space"});
  ASSERT_TRUE(tmux->WaitForText("Main-Menu"));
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
  auto tmux = Start({"/43"}, 50);
  // Title window rows 20-33: its first text on row 22.
  ASSERT_TRUE(tmux->WaitForText("D I S A S S E M B L E R"));
  EXPECT_NE(tmux->CaptureLine(21).find("D I S A S S E M B L E R"), std::string::npos);
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("Main-Menu"));
  EXPECT_NE(tmux->CaptureLine(47).find("Select Base Function"), std::string::npos);
  EXPECT_NE(tmux->CaptureLine(48).find("LOG-File : closed"), std::string::npos);
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

TEST_F(StartUpEndToEnd, InvalidKeyShowsAMessageThatIsErased) {
  WriteSymbols();
  auto tmux = Start();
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
  auto tmux = Start();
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
  fs::copy_file(VORTAN_PROGRAM, directory / "vortan");
  TmuxOptions options;
  options.command = {(directory / "vortan").string()};
  options.workingDirectory = directory.string();
  TmuxSession tmux(options);
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  ASSERT_TRUE(tmux.WaitForText("Press Key"));
  tmux.SendKeys({"Space"});
  EXPECT_TRUE(tmux.WaitForText("Symbol definition file: not available or invalid format"));
  EXPECT_TRUE(tmux.WaitForText("MCU-Type : -------"));
  EXPECT_TRUE(tmux.WaitForTextGone("Symbol definition file"));
  tmux.SendKeys({"Escape"});
  EXPECT_EQ(tmux.WaitForExit(), 0);
}

TEST_F(StartUpEndToEnd, FileNamedOnTheCommandLineIsLoadedAfterTheTitle) {
  WriteSymbols();
  // LJMP 0030H at 0000h, MOV SP,#60H at 0030h.
  std::ofstream(directory / "prog.hex") << ":03000000020030CB\r\n:0300300075816077\r\n:00000001FF\r\n";
  auto tmux = Start({"prog.hex", "/43"}, 50);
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
  auto tmux = Start({"missing.hex"});
  ASSERT_TRUE(tmux->WaitForText("Press Key"));
  tmux->SendKeys({"Space"});
  EXPECT_TRUE(tmux->WaitForText("File access error"));
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

}  // namespace
