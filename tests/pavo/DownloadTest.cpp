// The HEX download and the whole run over an in-memory board.
#include <gtest/gtest.h>

#include "Fakes.h"
#include "ScreenTexts.h"
#include "pavo/Pavo.h"
#include "pavo/Pavoprotocol.h"

namespace pavo {
namespace {

using testing::BoardBehaviour;
using testing::FakeClock;
using testing::FakeLink;
using testing::RecordingConsole;

const std::string& kMode0Ok = testing::kMode0OkText;
const std::string& kMode2Ok = testing::kMode2OkText;
const std::string& kClosing = testing::kClosingText;
const std::string& kMode0Error = testing::kMode0ErrorText;
const std::string& kMode2Error = testing::kMode2ErrorText;

struct DownloadFixture : ::testing::Test {
  void Connect(BoardBehaviour behaviour = {}) {
    link.board = testing::BoardModel(behaviour);
    protocol.SetPortName("COM1");
    protocol.Open();
    protocol.SetTimeouts(0, 2, 100, 0, 0);
    ASSERT_TRUE(protocol.Synchronize());
    console.screen.clear();
  }

  FakeLink link;
  RecordingConsole console;
  FakeClock clock;
  testing::FakeFiles files;
  TProtocol protocol {link, console, clock};
  TPavoProtocol loader {&protocol, files, console, clock};
};

const std::string kFile =
    ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
    ":0300100011223387\r\n"
    ":00000001FF\r\n";

TEST_F(DownloadFixture, LoadsEveryRecordAndStarts) {
  Connect();
  EXPECT_EQ(loader.DownloadHexText(kFile), kExitSuccess);
  EXPECT_EQ(console.screen, kMode0Ok + kMode2Ok + kClosing + "<KEY>");
  EXPECT_TRUE(link.board.faults().empty());
  EXPECT_TRUE(link.board.started());
  EXPECT_EQ(link.board.blocks(), 2 * 3 + 1);
  EXPECT_EQ(link.board.bytesLoaded(), 19);
  EXPECT_EQ(link.board.memory()[0x0F], 0x0F);
  EXPECT_EQ(link.board.memory()[0x12], 0x33);
  EXPECT_FALSE(link.isOpen);  // disconnected after the start
  ASSERT_EQ(console.progress.size(), 2u);
  EXPECT_EQ(console.progress.back().rfind("Record 2 of 2, 19 bytes, ", 0), 0u);
}

TEST_F(DownloadFixture, OnlyAnEndRecordStartsAtOnce) {
  Connect();
  EXPECT_EQ(loader.DownloadHexText(":00000001FF\r\n"), kExitSuccess);
  EXPECT_EQ(link.board.blocks(), 1);
  EXPECT_TRUE(link.board.started());
}

TEST_F(DownloadFixture, MalformedRecordLateInTheFileSendsNoBlock) {
  Connect();
  const std::string text = kFile.substr(0, kFile.size() - 13) + ":0300100011223388\r\n:00000001FF\r\n";
  EXPECT_EQ(loader.DownloadHexText(text), kExitFailure);
  EXPECT_EQ(link.board.blocks(), 0);
  EXPECT_EQ(console.screen, kMode0Error + "Line 3: the checksum is 88H, the record needs 87H\n<KEY>");
}

TEST_F(DownloadFixture, EmptyFileIsRefused) {
  Connect();
  EXPECT_EQ(loader.DownloadHexText(""), kExitFailure);
  EXPECT_EQ(link.board.blocks(), 0);
  EXPECT_FALSE(link.board.started());
}

TEST_F(DownloadFixture, RefusedBlockStopsTheDownload) {
  Connect(BoardBehaviour {.refuseBlock = 5});
  EXPECT_EQ(loader.DownloadHexText(kFile), kExitFailure);
  EXPECT_EQ(console.screen, kMode0Error + "<KEY>");
  EXPECT_EQ(link.board.blocks(), 5);
  EXPECT_FALSE(link.board.started());
}

TEST_F(DownloadFixture, RefusedStart) {
  Connect(BoardBehaviour {.refuseStart = true});
  EXPECT_EQ(loader.DownloadHexText(kFile), kExitFailure);
  EXPECT_EQ(console.screen, kMode0Ok + kMode2Error + "<KEY>");
}

// File faults are found before the board is touched, and named with the system's reason.
TEST_F(DownloadFixture, FileFaultsShowTheirTextAndNameTheReason) {
  files.Put("bad.hex", ":0300100011223388\r\n");
  files.PutFailing("io.hex", FileReadResult::CannotRead, "Input/output error");
  std::string text;
  EXPECT_EQ(loader.LoadHexFile("/nonexistent/prog.hex", text), kExitFailure);
  EXPECT_EQ(loader.LoadHexFile("io.hex", text), kExitFailure);
  EXPECT_EQ(loader.LoadHexFile("bad.hex", text), kExitFailure);
  EXPECT_EQ(console.screen, testing::kInvalidFileNameText + "<KEY>" +
                                "\n\nERROR:Read File Unsuccessful,File May Be Corrupted\n\a<KEY>" + kMode0Error +
                                "Line 1: the checksum is 88H, the record needs 87H\n<KEY>");
  EXPECT_EQ(console.errors, (std::vector<std::string> {
                                "pavo: cannot open /nonexistent/prog.hex: No such file or directory",
                                "pavo: cannot read io.hex: Input/output error"}));
  EXPECT_TRUE(link.sent.empty());
}

TEST(ProgressLine, ShowsRecordsBytesAndRate) {
  EXPECT_EQ(FormatProgressLine(3, 10, 48, 500), "Record 3 of 10, 48 bytes, 96 bytes/s");
  EXPECT_EQ(FormatProgressLine(1, 1, 16, 0), "Record 1 of 1, 16 bytes, 0 bytes/s");
}

// The whole program over the in-memory board.
struct RunFixture : ::testing::Test {
  RunFixture() { files.Put("prog.hex", kFile); }
  int Run(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "pavo");
    return RunPavo(arguments, {link, files, console, clock});
  }
  FakeLink link;
  testing::FakeFiles files;
  RecordingConsole console;
  FakeClock clock;
};

TEST_F(RunFixture, PortThatDoesNotOpenIsNamedAndTheTrialsRunOut) {
  link.openError = EACCES;
  ::setenv("PAVO_COM2", "/dev/ttyUSB7", 1);
  EXPECT_EQ(Run({"-COM2", "prog.hex"}), kExitFailure);
  ::unsetenv("PAVO_COM2");
  ASSERT_FALSE(console.errors.empty());
  EXPECT_EQ(console.errors[0], "pavo: cannot open COM2 (/dev/ttyUSB7): Permission denied");
  EXPECT_EQ(clock.pauses, 49);
}

// The line the device gets: 8N1 without flow control, RTS while sending, and the rate
// and DTR of the switches.
TEST_F(RunFixture, SwitchesReachThePort) {
  link.board = testing::BoardModel(BoardBehaviour {.answerOnTrial = 0});
  Run({"-br115200", "-DTR0", "prog.hex"});
  ASSERT_FALSE(link.applied.empty());
  const SerialLineSetup& setup = link.applied[0];
  EXPECT_EQ(setup.baudRate, 115200u);
  EXPECT_FALSE(setup.dtrOn);
  EXPECT_TRUE(setup.rtsWhileSending);
  EXPECT_EQ(setup.dataBits, 8);
  EXPECT_EQ(setup.parity, 0);
  EXPECT_EQ(setup.stopBits, 1);
  EXPECT_FALSE(setup.ctsFlow || setup.xonInput || setup.xonOutput);
  Run({"prog.hex"});
  ASSERT_EQ(link.applied.size(), 2u);
  EXPECT_EQ(link.applied[1].baudRate, 4800u);
  EXPECT_TRUE(link.applied[1].dtrOn);
}

}  // namespace
}  // namespace pavo
