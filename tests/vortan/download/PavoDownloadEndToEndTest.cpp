// Ctrl-L of the real workbench in tmux with the real pavo beside it in the build tree,
// against a simulated board on a pseudo-terminal: what the user loaded reaches the board's
// memory byte for byte, pavo's faults reach the message row, and the monitor screen shows
// what the started program sends.
#include <gtest/gtest.h>

#include <thread>

#include "PtyBoard.h"
#include "tests/vortan/download/DownloadSession.h"

namespace vortan::testing {
namespace {

using namespace std::chrono_literals;
using pavo::testing::BoardBehaviour;
using pavo::testing::PtyBoard;

class PavoDownload : public DownloadSession {
 protected:
  // The workbench of the build tree, whose pavo stands beside it; pavo's marks of a port in
  // a folder of the test's own.
  void StartWithRealPavo() {
    std::filesystem::create_directories(dir.File("run"));
    WorkbenchStart start;
    start.environment = {{"XDG_CONFIG_HOME", dir.File("config")}, {"XDG_RUNTIME_DIR", dir.File("run")}};
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(start));
  }

  // The settings for `board` at `baud`.
  void SettingsFor(const PtyBoard& board, int baud, bool monitor = false) {
    WriteSettings("port = " + board.device() + "\nbaud = " + std::to_string(baud) +
                  "\ndtr = on\nmonitor = " + (monitor ? "on" : "off") + "\n");
  }

  // The main menu shows no unsaved change: the download left code memory as the load did.
  void ExpectNothingUnsaved() { EXPECT_EQ(UnsavedMark(), ' ') << tmux->Capture(); }
};

TEST_F(PavoDownload, TheLoadedImageReachesTheBoardByteExactWithTheProgressShown) {
  PtyBoard board;
  // 19200 baud: the simulated line is slow enough for the bar to be seen on its way.
  SettingsFor(board, 19200);
  ASSERT_NO_FATAL_FAILURE(StartWithRealPavo());
  const std::vector<uint8_t> low = Pattern(0x500, 11), high = Pattern(0x30, 12);
  ASSERT_NO_FATAL_FAILURE(LoadImage("low.hex", 0x0100, low));
  ASSERT_NO_FATAL_FAILURE(KeepCodeMemoryOnLoad());
  ASSERT_NO_FATAL_FAILURE(LoadImage("high.hex", 0x7FF0, high));

  // Blocks 0-1 and 31-32 go whole: 4096 bytes.
  ASSERT_NO_FATAL_FAILURE(Download(" of 4096 bytes"));
  const std::string bar = tmux->CaptureLine(23);
  EXPECT_NE(bar.find("\u2591"), std::string::npos) << "the bar on its way: " << bar;
  ASSERT_TRUE(tmux->WaitForText("Program started: 4096 bytes loaded", 30s)) << tmux->Capture();
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  ExpectNothingUnsaved();
  board.Stop();

  const auto& model = board.model();
  EXPECT_TRUE(model.started());
  EXPECT_TRUE(model.faults().empty()) << model.faults().front();
  EXPECT_EQ(model.bytesLoaded(), 4096);
  for (uint32_t address = 0; address < 0x10000; ++address) {
    const bool inLow = address < 0x800, inHigh = address >= 0x7C00 && address < 0x8400;
    ASSERT_EQ(model.loaded()[address], inLow || inHigh) << std::hex << address;
    uint8_t expected = 0;
    if (address >= 0x100 && address < 0x600) expected = low[address - 0x100];
    if (address >= 0x7FF0 && address < 0x8020) expected = high[address - 0x7FF0];
    ASSERT_EQ(model.memory()[address], expected) << std::hex << address;
  }
}

TEST_F(PavoDownload, APortThatCannotOpenIsNamedAndCodeMemoryStaysAsItWas) {
  WriteSettings("port = " + dir.File("no-such-adapter") + "\nbaud = 115200\n");
  ASSERT_NO_FATAL_FAILURE(StartWithRealPavo());
  const std::vector<uint8_t> bytes = Pattern(0x400, 13);
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0x2000, bytes));
  ASSERT_NO_FATAL_FAILURE(Download("Download failed: "));
  EXPECT_TRUE(tmux->WaitForText("no-such-adapter")) << tmux->Capture();
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  ExpectNothingUnsaved();

  // The same image then goes to a board that is there, unchanged.
  PtyBoard board;
  SettingsFor(board, 115200);
  ASSERT_NO_FATAL_FAILURE(Download("Program started: 1024 bytes loaded"));
  board.Stop();
  ASSERT_EQ(board.model().bytesLoaded(), 1024);
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(board.model().memory()[0x2000 + i], bytes[i]) << i;
}

TEST_F(PavoDownload, ALoaderThatRefusesABlockIsNamedAndCodeMemoryStaysAsItWas) {
  BoardBehaviour refusing;
  refusing.refuseBlock = 3;
  PtyBoard board(refusing);
  SettingsFor(board, 115200);
  ASSERT_NO_FATAL_FAILURE(StartWithRealPavo());
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0, Pattern(0x400, 14)));
  ASSERT_NO_FATAL_FAILURE(Download("Download failed: "));
  EXPECT_TRUE(tmux->WaitForText("the board answered its data block with 0FFH")) << tmux->Capture();
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  ExpectNothingUnsaved();
  EXPECT_FALSE(tmux->Exited());
  board.Stop();
  EXPECT_FALSE(board.model().started());
}

TEST_F(PavoDownload, TheMonitorShowsTheBannerAndTheEchoAndCtrlBracketGivesTheScreenBack) {
  BoardBehaviour program;
  program.banner = "BLINKY 1.0 READY\r\n";
  program.echoes = true;
  PtyBoard board(program);
  SettingsFor(board, 115200, true);
  ASSERT_NO_FATAL_FAILURE(StartWithRealPavo());
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0, Pattern(0x40, 15)));
  const std::string before = tmux->Capture(true);
  ASSERT_NO_FATAL_FAILURE(Download("BLINKY 1.0 READY"));
  EXPECT_TRUE(tmux->WaitForText("Board monitor"));
  tmux->SendText("led on");
  tmux->SendKeys({"Enter"});
  EXPECT_TRUE(tmux->WaitForText("led on")) << tmux->Capture();
  tmux->SendKeys({"C-]"});
  EXPECT_TRUE(tmux->WaitForTextGone("Board monitor"));
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
  EXPECT_EQ(tmux->Capture(true), before);
  board.Stop();
  EXPECT_EQ(board.model().programInput(), "led on\r");
  EXPECT_TRUE(board.model().faults().empty()) << board.model().faults().front();
}

}  // namespace
}  // namespace vortan::testing
