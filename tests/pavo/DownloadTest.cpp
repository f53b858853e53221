// The HEX download and the whole run over an in-memory board.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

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
  EXPECT_EQ(console.screen, kMode0Error + "<KEY>");
  EXPECT_EQ(console.errors, std::vector<std::string> {"pavo: line 3: the checksum is 88H, the record needs 87H"});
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
  EXPECT_EQ(console.errors, std::vector<std::string> {"pavo: the start command: the board answered its header with 0FFH"});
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
                                "\n\nERROR:Read File Unsuccessful,File May Be Corrupted\n\a<KEY>" + kMode0Error + "<KEY>");
  EXPECT_EQ(console.errors, (std::vector<std::string> {
                                "pavo: cannot open /nonexistent/prog.hex: No such file or directory",
                                "pavo: cannot read io.hex: Input/output error",
                                "pavo: line 1: the checksum is 88H, the record needs 87H"}));
  EXPECT_TRUE(link.sent.empty());
}

struct LoadedBoard {
  int status = -1;
  testing::BoardModel board;
  std::vector<std::string> errors;
};

LoadedBoard LoadInto(std::string_view text, TTransferMode mode) {
  FakeLink link;
  RecordingConsole console;
  FakeClock clock;
  testing::FakeFiles files;
  TProtocol protocol(link, console, clock);
  TPavoProtocol loader(&protocol, files, console, clock);
  protocol.SetPortName("COM1");
  protocol.Open();
  protocol.Synchronize();
  const int status = loader.DownloadHexText(text, mode);
  return {status, link.board, console.errors};
}

// Every file of the HEX corpus that the check accepts loads in the fast mode exactly as
// record by record: the same bytes at the same addresses, in no more blocks.
TEST(FastTransfers, LoadEveryCorpusFileAsRecordByRecordDoes) {
  int checked = 0;
  for (const auto& entry : std::filesystem::directory_iterator(PAVO_HEX_CORPUS)) {
    std::ifstream in(entry.path(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!ScanHexText(text).ok) continue;
    SCOPED_TRACE(entry.path().string());
    const LoadedBoard perRecord = LoadInto(text, TTransferMode::PerRecord);
    const LoadedBoard fast = LoadInto(text, TTransferMode::Fast);
    ASSERT_EQ(perRecord.status, kExitSuccess);
    ASSERT_EQ(fast.status, kExitSuccess) << (fast.errors.empty() ? "" : fast.errors[0]);
    ASSERT_TRUE(fast.board.faults().empty()) << fast.board.faults()[0];
    EXPECT_TRUE(fast.board.started());
    EXPECT_EQ(fast.board.loaded(), perRecord.board.loaded());
    EXPECT_EQ(fast.board.memory(), perRecord.board.memory());
    EXPECT_LE(fast.board.blocks(), perRecord.board.blocks());
    ++checked;
  }
  EXPECT_GT(checked, 20);
}

// A data record at `address` with `length` bytes counting up from `first`, its checksum computed.
std::string Record(uint16_t address, int length, uint8_t first) {
  char text[16];
  std::snprintf(text, sizeof text, ":%02X%04X00", unsigned(length), unsigned(address));
  std::string line = text;
  unsigned sum = unsigned(length) + (address >> 8) + (address & 0xFF);
  for (int i = 0; i < length; ++i) {
    const uint8_t value = uint8_t(first + i);
    std::snprintf(text, sizeof text, "%02X", unsigned(value));
    line += text;
    sum += value;
  }
  std::snprintf(text, sizeof text, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
  return line + text;
}

struct LayoutCase {
  const char* name;
  std::string text;
  int fastBlocks;  // header, data and EOT blocks of every transfer, and the start command
};

// Layouts that no linker writes but a hand-made or concatenated file can hold: the fast
// mode joins only what follows on in file order, never across FFFFh, and leaves the
// board's memory as record by record does.
TEST(FastTransfers, UnusualLayoutsLoadAsRecordByRecordDoes) {
  const LayoutCase cases[] = {
      {"EndOfMemoryThenZero", Record(0xFFF0, 16, 0x10) + Record(0x0000, 16, 0x20), 2 * 3 + 1},
      {"LastByteThenFirst", Record(0xFFFF, 1, 0x30) + Record(0x0000, 1, 0x31), 2 * 3 + 1},
      {"Overlapping", Record(0x0100, 16, 0x40) + Record(0x0108, 16, 0x50) + Record(0x0118, 16, 0x60), 2 * 3 + 1},
      {"SameAddressTwice", Record(0x0200, 16, 0x70) + Record(0x0200, 16, 0x80), 2 * 3 + 1},
      {"OutOfOrder", Record(0x0320, 16, 0x90) + Record(0x0310, 16, 0xA0) + Record(0x0300, 16, 0xB0), 3 * 3 + 1},
      {"EmptyDataRecords", Record(0x0400, 0, 0) + Record(0x0400, 16, 0xC0) + Record(0x0410, 0, 0) + Record(0x0410, 16, 0xD0),
       3 + 1},
      {"EveryAddressOfTheLastPage", [] {
         std::string text;
         for (int address = 0xFF00; address <= 0xFFFF; address += 16) text += Record(uint16_t(address), 16, uint8_t(address));
         return text;
       }(), 1 + 4 + 1 + 1},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text + ":00000001FF\r\n";
    const LoadedBoard perRecord = LoadInto(text, TTransferMode::PerRecord);
    const LoadedBoard fast = LoadInto(text, TTransferMode::Fast);
    ASSERT_EQ(perRecord.status, kExitSuccess) << (perRecord.errors.empty() ? "" : perRecord.errors[0]);
    ASSERT_EQ(fast.status, kExitSuccess) << (fast.errors.empty() ? "" : fast.errors[0]);
    ASSERT_TRUE(fast.board.faults().empty()) << fast.board.faults()[0];
    EXPECT_TRUE(fast.board.started());
    EXPECT_EQ(fast.board.loaded(), perRecord.board.loaded());
    EXPECT_EQ(fast.board.memory(), perRecord.board.memory());
    EXPECT_EQ(fast.board.blocks(), c.fastBlocks);
  }
}

// Without the switch the wire carries a transfer per record, gap or none.
TEST(FastTransfers, OnlyTheSwitchJoinsRecords) {
  EXPECT_EQ(LoadInto(kFile, TTransferMode::PerRecord).board.blocks(), 2 * 3 + 1);
  EXPECT_EQ(LoadInto(kFile, TTransferMode::Fast).board.blocks(), 3 + 1);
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
    return RunPavo(arguments, {link, files, console, clock, marker, monitor});
  }
  FakeLink link;
  testing::FakeRunMarker marker;
  testing::FakeFiles files;
  RecordingConsole console;
  FakeClock clock;
  testing::FakeMonitor monitor;
};

// -monitor: after the start the monitor runs on the port still open, first with what came
// with the start's answer, at the monitor's rate and for -mtime; the port is closed after
// it, and no key wait follows (Ctrl-] was the key).
TEST_F(RunFixture, TheMonitorFollowsTheStartOnThePortStillOpen) {
  EXPECT_EQ(Run({"-br9600", "-monitor", "-mbr", "115200", "-mtime", "2", "prog.hex"}), kExitSuccess);
  ASSERT_EQ(monitor.runs.size(), 1u);
  const uint8_t bytes[] = {'a', 0x01};
  EXPECT_EQ(monitor.runs[0].show(bytes, 2), "a\\x01");
  EXPECT_EQ(monitor.runs[0].timeLimitMs, 2000u);
  EXPECT_EQ(monitor.runs[0].leaveNotice, "pavo: monitor on COM1 (/dev/ttyS0) at 115200 baud, Ctrl-] ends it");
  ASSERT_FALSE(link.applied.empty());
  EXPECT_EQ(link.applied.back().baudRate, 115200u);
  EXPECT_FALSE(link.isOpen);
  EXPECT_EQ(console.screen.find("<KEY>"), std::string::npos) << console.screen;
}

TEST_F(RunFixture, NoMonitorAfterAFailedStart) {
  link.board = testing::BoardModel(BoardBehaviour {.refuseStart = true});
  EXPECT_EQ(Run({"-monitor", "prog.hex"}), kExitFailure);
  EXPECT_TRUE(monitor.runs.empty());
}

// How the monitor ends decides the status; a failure is named on standard error and as
// the last progress line. A reader of the output that went away (a pipe into head) is none.
TEST_F(RunFixture, TheMonitorsEndGivesTheStatus) {
  const struct {
    TMonitorResult result;
    int status;
    std::string error;
  } cases[] = {
      {{TMonitorEnd::LeaveKey, 0}, kExitSuccess, ""},
      {{TMonitorEnd::InputEnd, 0}, kExitSuccess, ""},
      {{TMonitorEnd::TimeUp, 0}, kExitSuccess, ""},
      {{TMonitorEnd::OutputFailed, EPIPE}, kExitSuccess, ""},
      {{TMonitorEnd::PortHungUp, EIO}, kExitFailure,
       "pavo: COM1 (/dev/ttyS0) hung up during the monitor (Input/output error): the adapter was unplugged or the "
       "line went away"},
      {{TMonitorEnd::PortFailed, EINVAL}, kExitFailure, "pavo: COM1 (/dev/ttyS0) failed during the monitor: Invalid argument"},
      {{TMonitorEnd::OutputFailed, ENOSPC}, kExitFailure, "pavo: cannot write the board's output: No space left on device"},
  };
  for (const auto& c : cases) {
    link = FakeLink();
    console = RecordingConsole();
    marker = testing::FakeRunMarker();
    monitor = testing::FakeMonitor();
    monitor.result = c.result;
    EXPECT_EQ(Run({"-progress", "5", "-fast", "-monitor", "prog.hex"}), c.status) << c.error;
    EXPECT_EQ(console.progressFd, 5);
    std::vector<std::string> lines {"sync", "block 19 19", "started"};
    if (!c.error.empty()) lines.push_back("error " + c.error);
    EXPECT_EQ(console.progressLines, lines);
    EXPECT_EQ(console.errors, c.error.empty() ? std::vector<std::string> {} : std::vector<std::string> {c.error});
    EXPECT_FALSE(link.isOpen);
  }
}

TEST_F(RunFixture, AProgressDescriptorThatIsNotOpenEndsTheRunBeforeThePort) {
  console.progressError = EBADF;
  EXPECT_EQ(Run({"-progress", "9", "prog.hex"}), kExitUsage);
  EXPECT_EQ(console.errors, std::vector<std::string> {"pavo: -progress 9: Bad file descriptor"});
  EXPECT_EQ(link.opens, 0);
}

TEST_F(RunFixture, PortThatDoesNotOpenIsNamedAndEndsTheRunAtOnce) {
  link.openError = EACCES;
  ::setenv("PAVO_COM2", "/dev/ttyUSB7", 1);
  EXPECT_EQ(Run({"-COM2", "prog.hex"}), kExitFailure);
  ::unsetenv("PAVO_COM2");
  EXPECT_EQ(console.errors, std::vector<std::string> {"pavo: cannot open COM2 (/dev/ttyUSB7): Permission denied"});
  EXPECT_EQ(console.screen, "");
  EXPECT_EQ(clock.pauses, 0);
  EXPECT_TRUE(link.sent.empty());
}

// DTR off that the device refuses is said; DTR on that it refuses is not, for opening a
// port raises DTR anyway.
TEST_F(RunFixture, RefusedDtrOffIsWarnedAbout) {
  link.dtrError = ENOTTY;
  EXPECT_EQ(Run({"-DTR0", "prog.hex"}), kExitSuccess);
  EXPECT_EQ(link.dtrSettings, std::vector<bool> {false});
  EXPECT_EQ(console.errors,
            std::vector<std::string> {"pavo: warning: cannot turn DTR off on COM1 (/dev/ttyS0): Inappropriate ioctl for device"});
  console.errors.clear();
  link.board = testing::BoardModel();
  EXPECT_EQ(Run({"-DTR1", "prog.hex"}), kExitSuccess);
  EXPECT_TRUE(console.errors.empty());
}

const std::string kResetHint =
    "pavo: a board still waiting from an earlier run that was stopped answers no sync byte: "
    "reset it with BSL enabled and try again";

// The reset hint only where a board left waiting can be the cause: after a run on this
// port that was stopped in the middle, or when the board sent bytes that are no sync
// answer. A board that stays silent, or echoes the sync byte, gets no such hint; nor does
// one whose program an earlier run started, for what it sends is that program's output.
TEST_F(RunFixture, ResetHintOnlyWhereABoardLeftWaitingCanBeTheCause) {
  const struct {
    const char* name;
    BoardBehaviour behaviour;
    TRunMark earlier;
    bool hint;
  } cases[] = {
      {"silent", {.answerOnTrial = 0}, TRunMark::None, false},
      {"echo", {.answerOnTrial = 0, .echoSyncByte = true}, TRunMark::None, false},
      {"silent after a stopped run", {.answerOnTrial = 0}, TRunMark::Downloading, true},
      {"left waiting", {.leftWaiting = true}, TRunMark::None, true},
      {"program started by the last run", {.startedBefore = true, .reply = "?"}, TRunMark::Started, false},
      {"program of unknown origin", {.startedBefore = true, .reply = "?"}, TRunMark::None, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    link.board = testing::BoardModel(c.behaviour);
    link.incoming.clear();
    console.errors.clear();
    marker.Write("/dev/ttyS0", c.earlier);
    EXPECT_EQ(Run({"prog.hex"}), kExitFailure);
    ASSERT_FALSE(console.errors.empty());
    EXPECT_EQ(console.errors.size(), c.hint ? 2u : 1u);
    EXPECT_EQ(console.errors.front() == kResetHint, c.hint);
    EXPECT_EQ(console.errors.back(),
              "pavo: COM1 (/dev/ttyS0): no answer to 49 sync bytes within 105 ms each (-wait MS waits longer)");
  }
}

// The mark of a download is set once the loader answered, and becomes the mark of a start
// once it took the start command; a run that ends before that leaves the loader waiting
// for blocks, and the mark of the download stays.
TEST_F(RunFixture, TheRunMarkFollowsTheLoader) {
  struct WatchingLink : FakeLink {
    WatchingLink(BoardBehaviour behaviour, testing::FakeRunMarker& m) : FakeLink(behaviour), marker(m) {}
    int Write(const uint8_t* buffer, uint32_t count, uint32_t& put) override {
      if (count > 1) markedWhileSending = markedWhileSending && marker.Read("/dev/ttyS0") == TRunMark::Downloading;
      return FakeLink::Write(buffer, count, put);
    }
    testing::FakeRunMarker& marker;
    bool markedWhileSending = true;
  };
  const struct {
    const char* name;
    BoardBehaviour behaviour;
    TRunMark after;
  } cases[] = {
      {"started", {}, TRunMark::Started},
      {"block refused", {.refuseBlock = 2}, TRunMark::Downloading},
      {"block unanswered", {.silentBlock = 4}, TRunMark::Downloading},
      {"start refused", {.refuseStart = true}, TRunMark::Downloading},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (TRunMark before : {TRunMark::None, TRunMark::Downloading, TRunMark::Started}) {
      marker.Write("/dev/ttyS0", before);
      WatchingLink watching(c.behaviour, marker);
      RunPavo({"pavo", "prog.hex"}, {watching, files, console, clock, marker, monitor});
      EXPECT_TRUE(watching.markedWhileSending);
      EXPECT_EQ(marker.Read("/dev/ttyS0"), c.after);
    }
  }
}

// Ctrl-C while blocks go out: the run stops before the next block, names the record it
// stopped at, and waits for no key; the loader still waits for blocks, so the mark of the
// download stays. Ctrl-C before the start command says the program is whole but not
// started.
TEST_F(RunFixture, CtrlCStopsTheDownloadAndSaysWhere) {
  const struct {
    int checks;  // Ctrl-C on this look at it
    int blocks;  // blocks the board got
    std::string error;
  } cases[] = {
      {1, 0, "pavo: line 1: the record of 16 bytes at 0000H: interrupted by Ctrl-C; the board holds only part of the program"},
      {5, 4, "pavo: line 2: the record of 3 bytes at 0010H: interrupted by Ctrl-C; the board holds only part of the program"},
      {7, 6, "pavo: the start command: interrupted by Ctrl-C; the board holds the whole program, not started"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.checks);
    link.board = testing::BoardModel();
    console = RecordingConsole();
    console.interruptAfterChecks = c.checks;
    EXPECT_EQ(Run({"prog.hex"}), kExitInterrupted);
    EXPECT_EQ(console.errors, std::vector<std::string> {c.error});
    EXPECT_EQ(link.board.blocks(), c.blocks);
    EXPECT_FALSE(link.board.started());
    EXPECT_EQ(console.screen.find("<KEY>"), std::string::npos);
    EXPECT_EQ(console.screen.find("ERROR"), std::string::npos);
    EXPECT_FALSE(console.catching);  // SIGINT is back as it was
    EXPECT_EQ(marker.Read("/dev/ttyS0"), TRunMark::Downloading);
  }
}

// -batch: no clearing, no key wait, and each trial on a line of its own; -wait reaches
// every answer wait, the sync answer's included.
TEST_F(RunFixture, BatchAndWaitReachTheRun) {
  link.board = testing::BoardModel(BoardBehaviour {.answerOnTrial = 0});
  EXPECT_EQ(Run({"-batch", "-wait", "300", "prog.hex"}), kExitFailure);
  EXPECT_EQ(console.screen.find("<CLS>"), std::string::npos);
  EXPECT_EQ(console.screen.find("<KEY>"), std::string::npos);
  EXPECT_EQ(console.screen.rfind("*Trying To Synchronize,Trial Number=1*\n*Trying To Synchronize,Trial Number=2*\n", 0),
            0u);
  ASSERT_FALSE(console.errors.empty());
  EXPECT_EQ(console.errors.back(),
            "pavo: COM1 (/dev/ttyS0): no answer to 49 sync bytes within 300 ms each (-wait MS waits longer)");
  for (const ReadTimeouts& timeouts : link.readTimeouts) EXPECT_EQ(timeouts.TotalMs(1), 300u);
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
