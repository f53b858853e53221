// Ctrl-L and Ctrl-D of the real workbench in tmux, with a stand-in pavo that speaks pavo's
// interface without a board: what the workbench hands pavo and how it shows what pavo
// reports. (PavoDownloadEndToEndTest runs the real pavo against a simulated board.)
#include <gtest/gtest.h>

#include <thread>

#include "tests/vortan/download/DownloadSession.h"

namespace vortan::testing {
namespace {

using namespace std::chrono_literals;

class StandInDownload : public DownloadSession {};

// /dev/null can be opened without an adapter, so these settings suit the tests that are not about
// the port.
constexpr char kSettings[] = "port = /dev/null\nbaud = 115200\ndtr = off\nmonitor = off\n";

// The record's lines before the HEX text.
std::string RecordedLine(const std::string& record, const std::string& key) {
  const size_t at = record.find(key + " ");
  // For "PORT /dev/null" at the start, the text begins at 5 and is 14 - 0 - 4 - 1 = 9 characters
  // long. The first place where the key occurs is taken.
  return at == std::string::npos ? "" : record.substr(at + key.size() + 1, record.find('\n', at) - at - key.size() - 1);
}

TEST_F(StandInDownload, TheFilledBlocksGoToPavoWithTheSettingsAndTheProgressIsShown) {
  WriteSettings(kSettings);
  // The delay stretches the download so that the bar can be caught partway.
  ASSERT_NO_FATAL_FAILURE(StartWithStandIn({{"STANDIN_BLOCK_MS", "60"}}));
  // Both images cross a 1 KB border, so each touches two blocks: four blocks, 4096 bytes. Pattern
  // sets the lowest bit of each byte, so no loaded byte can pass for the 00h filling.
  const std::vector<uint8_t> low = Pattern(0x500, 1), high = Pattern(0x20, 2);
  ASSERT_NO_FATAL_FAILURE(LoadImage("low.hex", 0x0100, low));
  // Without this the second load would clear the first image.
  ASSERT_NO_FATAL_FAILURE(KeepCodeMemoryOnLoad());
  ASSERT_NO_FATAL_FAILURE(LoadImage("high.hex", 0xF7F0, high));
  ASSERT_NO_FATAL_FAILURE(Download("of 4096 bytes"));
  EXPECT_TRUE(tmux->CaptureLine(22).starts_with("\u2551 Download to /dev/null at 115200 baud - Esc stops  "));
  // The bar grows with the bytes acknowledged: its full cells stand for the count beside it.
  int barsSeen = 0;
  // Looks for at most 200 * 50 ms = 10 s, and stops early after three bars that are neither empty
  // nor complete.
  for (int look = 0; look < 200 && barsSeen < 3; ++look) {
    const std::string row = tmux->CaptureLine(23);
    const size_t of = row.find(" of 4096 bytes");
    // The row no longer shows a count, so the download is over.
    if (of == std::string::npos) break;
    // The number stands between the last blank before " of" and that word.
    const int sent = std::stoi(row.substr(row.rfind(' ', of - 1) + 1));
    size_t full = 0;
    for (size_t at = row.find("\u2588"); at != std::string::npos; at = row.find("\u2588", at + 1)) ++full;
    // Whole cells only: 64 bytes give 64 * 24 / 4096 = 0 full cells, 1024 give 6.
    EXPECT_EQ(full, static_cast<size_t>(sent * 24 / 4096)) << row;
    if (sent > 0 && sent < 4096) ++barsSeen;
    std::this_thread::sleep_for(50ms);
  }
  // One bar is enough, since a busy machine may miss the others.
  EXPECT_GE(barsSeen, 1);
  EXPECT_TRUE(tmux->WaitForText("Program started: 4096 bytes loaded"));
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));

  const std::string record = Recorded();
  // Progress comes back on descriptor 3, and the image is opened through descriptor 4 rather than
  // by a file name.
  EXPECT_EQ(RecordedLine(record, "ARGS"), "-batch -fast -progress 3 -br115200 -COM1 -DTR0 /proc/self/fd/4");
  EXPECT_EQ(RecordedLine(record, "PORT"), "/dev/null");
  // Blocks 0-1 (0100h-05FFh loaded) and blocks 61-62 (F7F0h-F80Fh), whole, the rest 00h.
  const std::map<uint16_t, uint8_t> sent = BytesOfHex(record);
  // Two ranges of 2048 bytes. Together with the range check below, this count proves that no
  // address in them is missing.
  ASSERT_EQ(sent.size(), 4096u);
  for (const auto& [address, value] : sent) {
    const bool inLow = address < 0x800, inHigh = address >= 0xF400 && address < 0xFC00;
    ASSERT_TRUE(inLow || inHigh) << std::hex << address;
    uint8_t expected = 0;
    if (address >= 0x100 && address < 0x600) expected = low[address - 0x100];
    if (address >= 0xF7F0 && address < 0xF810) expected = high[address - 0xF7F0];
    ASSERT_EQ(value, expected) << std::hex << address;
  }
  // The end record must follow a complete line.
  EXPECT_NE(record.find("\r\n:00000001FF\r\n"), std::string::npos);
}

TEST_F(StandInDownload, APortThatCannotOpenIsNamedAndCodeMemoryStaysAsItWas) {
  WriteSettings("port = /dev/no-such-adapter\nbaud = 9600\n");
  ASSERT_NO_FATAL_FAILURE(StartWithStandIn());
  const std::vector<uint8_t> bytes = Pattern(0x400, 3);
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0x2000, bytes));
  // The message is broken over two rows, so its second part is looked for separately.
  ASSERT_NO_FATAL_FAILURE(Download("Download failed: pavo: cannot open COM1"));
  EXPECT_TRUE(tmux->WaitForText("(/dev/no-such-adapter): No such file or directory"));
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
  EXPECT_EQ(UnsavedMark(), ' ') << "no unsaved change";

  // A download after it sends what was loaded, byte for byte.
  WriteSettings("port = /dev/null\nbaud = 9600\n");
  // The workbench was not restarted, so the settings file is read again for each download.
  ASSERT_NO_FATAL_FAILURE(Download("Program started: 1024 bytes loaded"));
  const std::map<uint16_t, uint8_t> sent = BytesOfHex(Recorded());
  // The image starts on a block border and fills its block, so nothing is added to it.
  ASSERT_EQ(sent.size(), bytes.size());
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_EQ(sent.at(static_cast<uint16_t>(0x2000 + i)), bytes[i]) << i;
}

TEST_F(StandInDownload, ARefusedBlockShowsPavosErrorText) {
  WriteSettings(kSettings);
  ASSERT_NO_FATAL_FAILURE(StartWithStandIn({{"STANDIN_REFUSE", "3"}}));
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0, Pattern(0x400, 4)));
  ASSERT_NO_FATAL_FAILURE(Download("Download failed: pavo: the loader refused block 3"));
  // This is the rest of the message, wrapped onto the next row.
  EXPECT_TRUE(tmux->CaptureLine(23).starts_with("\u2551 (answer FFh)  "));
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
  EXPECT_FALSE(tmux->Exited());
}

TEST_F(StandInDownload, EscStopsTheDownloadAndTheWorkbenchStays) {
  WriteSettings(kSettings);
  ASSERT_NO_FATAL_FAILURE(StartWithStandIn({{"STANDIN_BLOCK_MS", "300"}}));
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0, Pattern(0x400, 5)));
  // Waiting for the first count makes sure that Esc arrives while the download is running.
  ASSERT_NO_FATAL_FAILURE(Download("64 of 1024 bytes"));
  tmux->SendKeys({"Escape"});
  // How many bytes had gone by then varies, so the text is matched only up to that point.
  EXPECT_TRUE(tmux->WaitForText("Download stopped: pavo: interrupted after"));
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
  // Esc stopped the download and nothing else: the workbench did not take it as its exit key.
  std::this_thread::sleep_for(300ms);
  EXPECT_FALSE(tmux->Exited());
  // The whole output is searched, not just the present screen, so a question that came and went
  // would be found too.
  EXPECT_EQ(tmux->OutputText().find("Exit anyway", 0), std::string::npos);
}

TEST_F(StandInDownload, KeysTypedDuringTheDownloadActAfterIt) {
  WriteSettings(kSettings);
  ASSERT_NO_FATAL_FAILURE(StartWithStandIn({{"STANDIN_BLOCK_MS", "100"}}));
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0, Pattern(0x400, 6)));
  ASSERT_NO_FATAL_FAILURE(Download("64 of 1024 bytes"));
  // The key is sent after the first count, in the middle of the download.
  tmux->SendKeys({"F6"});
  // The download goes on while the key waits ...
  EXPECT_TRUE(tmux->WaitForText("512 of 1024 bytes"));
  EXPECT_TRUE(tmux->WaitForText("Program started: 1024 bytes loaded"));
  // ... and it opens the Code-RAM map once the download is over.
  EXPECT_TRUE(tmux->WaitForText("1k block filled"));
  // The map has to be closed to get back to the main menu.
  tmux->SendKeys({"Space"});
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
}

TEST_F(StandInDownload, TheMonitorShowsTheBoardAndSendsWhatIsTypedUntilCtrlBracket) {
  WriteSettings("port = /dev/null\nbaud = 115200\nmonitor = on\n");
  ASSERT_NO_FATAL_FAILURE(StartWithStandIn({{"STANDIN_BANNER", "BLINKY 1.0 READY\r\n"}}));
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0, Pattern(0x40, 7)));
  // Taken before the download, to compare with the screen once the monitor is left.
  const std::string before = tmux->Capture(true);
  ASSERT_NO_FATAL_FAILURE(Download("BLINKY 1.0 READY"));
  EXPECT_TRUE(tmux->WaitForText("Board monitor"));
  EXPECT_TRUE(tmux->WaitForText("Ctrl-] leaves"));
  tmux->SendText("led on");
  tmux->SendKeys({"Enter"});
  EXPECT_TRUE(tmux->WaitForText("echo: led on"));
  tmux->SendKeys({"C-]"});
  EXPECT_TRUE(tmux->WaitForTextGone("Board monitor"));
  EXPECT_TRUE(tmux->WaitForText("Select Base Function"));
  EXPECT_EQ(tmux->Capture(true), before);
}

TEST_F(StandInDownload, PavoIsTakenFromPathWhenItIsNotBesideTheWorkbench) {
  WriteSettings(kSettings);
  const std::string standInFolder = dir.File("tools");
  std::filesystem::create_directories(standInFolder);
  std::filesystem::copy_file(STANDIN_PAVO, standInFolder + "/pavo");
  WorkbenchStart start;
  start.program = InstallWorkbenchCopy(dir.File("alone"), false);
  // DownloadEnvironment adds only keys that are missing, so a PATH given here is kept.
  start.environment = DownloadEnvironment({{"PATH", standInFolder + ":/usr/bin:/bin"}});
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(start));
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0, Pattern(0x10, 8)));
  // Only 16 bytes were loaded, but their 1 KB block goes whole.
  ASSERT_NO_FATAL_FAILURE(Download("Program started: 1024 bytes loaded"));

  // Without it on PATH either, the workbench says where it looked.
  tmux->SendKeys({"Escape"});
  // The first workbench must have ended before another is started in the same test.
  ASSERT_TRUE(tmux->WaitForExit().has_value());
  // Just the tools folder is dropped from PATH; the copy of the workbench is the same.
  start.environment["PATH"] = "/usr/bin:/bin";
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(start));
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0, Pattern(0x10, 8)));
  ASSERT_NO_FATAL_FAILURE(Download("Download: pavo is neither beside vortan nor on PATH"));
}

TEST_F(StandInDownload, AnEmptyImageIsNotDownloaded) {
  WriteSettings(kSettings);
  ASSERT_NO_FATAL_FAILURE(StartWithStandIn());
  ASSERT_NO_FATAL_FAILURE(Download("No absolute code/data has been loaded !"));
  // No record means that pavo did not get as far as writing one.
  EXPECT_FALSE(std::filesystem::exists(dir.File("record.txt")));
}

TEST_F(StandInDownload, UnusableSettingsAreNamedAndNothingIsSent) {
  WriteSettings("port = /dev/null\nbaud = 115201\n");
  ASSERT_NO_FATAL_FAILURE(StartWithStandIn());
  ASSERT_NO_FATAL_FAILURE(LoadImage("prog.hex", 0, Pattern(0x10, 9)));
  // The message wraps after "baud", so the rate itself is checked at the start of the next row.
  ASSERT_NO_FATAL_FAILURE(Download("Download settings unusable: download.conf line 2: baud"));
  EXPECT_TRUE(tmux->CaptureLine(23).starts_with("\u2551 115201 is no rate of the loader (Ctrl-D shows them)  "));
  EXPECT_FALSE(std::filesystem::exists(dir.File("record.txt")));
}

// Ctrl-D: each key changes its setting on the screen, and closing writes the file.
TEST_F(StandInDownload, TheSettingsDialogWritesTheFileAndReadsItBack) {
  // No settings file is written first, so the dialog has to show the defaults.
  ASSERT_NO_FATAL_FAILURE(StartWithStandIn({{"PAVO_COM1", "/dev/ttyS7"}}));
  const std::string before = tmux->Capture(true);
  tmux->SendKeys({"C-d"});
  ASSERT_TRUE(tmux->WaitForText("Download to the Board"));
  // The defaults: PAVO_COM1's port, pavo's own rate and DTR.
  EXPECT_TRUE(tmux->WaitForText("/dev/ttyS7"));
  EXPECT_NE(tmux->Capture().find("4800"), std::string::npos);
  tmux->SendText("1");
  ASSERT_TRUE(tmux->WaitForText("Serial port : "));
  // Typing at the start of the field replaces the port offered.
  tmux->SendText("/dev/ttyACM0");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForTextGone("Serial port : "));
  // Each press moves one rate up the list, as NextBaudRate does.
  for (int i = 0; i < 7; ++i) tmux->SendText("2");  // 4800 -> 115200
  tmux->SendText("3");
  tmux->SendText("4");
  ASSERT_TRUE(tmux->WaitForText("115200"));
  ASSERT_TRUE(tmux->WaitForText("enabled"));
  tmux->SendKeys({"Escape"});
  // The file is read only after the dialog has gone, because closing it does the writing.
  ASSERT_TRUE(tmux->WaitForTextGone("Download to the Board"));
  EXPECT_EQ(tmux->Capture(true), before);
  const std::string text = ReadText(SettingsFile());
  // The four settings must stand together in this order, with an earlier line before them.
  EXPECT_NE(text.find("\nport = /dev/ttyACM0\nbaud = 115200\ndtr = off\nmonitor = on\n"), std::string::npos) << text;

  // Read back: the dialog shows what the file holds.
  WriteSettings("# mine\nport = /dev/serial/by-id/usb-board\nbaud = 57600\ndtr = on\nmonitor = off\n");
  // The dialog opens again in the same run, so it must take the values from the file and not from
  // its last use.
  tmux->SendKeys({"C-d"});
  ASSERT_TRUE(tmux->WaitForText("/dev/serial/by-id/usb-board"));
  EXPECT_TRUE(tmux->WaitForText("57600"));
  EXPECT_TRUE(tmux->WaitForText("disabled"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForTextGone("Download to the Board"));
  // Unchanged settings leave the file as the user wrote it.
  EXPECT_EQ(ReadText(SettingsFile()), "# mine\nport = /dev/serial/by-id/usb-board\nbaud = 57600\ndtr = on\nmonitor = off\n");
}

TEST_F(StandInDownload, AMalformedSettingsFileIsNamedAndTheDialogShowsTheDefaults) {
  WriteSettings("port = /dev/ttyUSB3\nspeed = fast\n");
  ASSERT_NO_FATAL_FAILURE(StartWithStandIn());
  tmux->SendKeys({"C-d"});
  EXPECT_TRUE(tmux->WaitForText("download.conf line 2: unknown setting speed (defaults"));
  // The sound line is kept; the rest are the defaults.
  EXPECT_TRUE(tmux->WaitForText("/dev/ttyUSB3"));
  // The file names no rate, so the default is shown.
  EXPECT_TRUE(tmux->WaitForText("4800"));
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForTextGone("Download to the Board"));
  EXPECT_FALSE(tmux->Exited());
}

}  // namespace
}  // namespace vortan::testing
