// The real program against a simulated board on a pseudo-terminal: every byte pavo
// sends is checked by the board model, and the screen and exit status are compared whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "PtyBoard.h"
#include "RunProgram.h"
#include "ScreenTexts.h"

namespace pavo {
namespace {

using testing::BoardBehaviour;
using testing::PtyBoard;
using testing::RunProgram;

using namespace testing;  // the screen texts and the simulated board
const std::string kSynced = kBannerText + kEstablishedText + kConnectedText;
const std::string kSuccess = kSynced + kMode0OkText + kMode2OkText + kClosingText;
const std::string kLeftWaitingHint =
    "pavo: a board still waiting from an earlier run that was stopped answers no sync byte: "
    "reset it with BSL enabled and try again\n";
// The last line of a synchronisation that gave up, at 256000 baud.
std::string kNoSyncAnswer(const PtyBoard& board) {
  return "pavo: COM1 (" + board.device() + "): no answer to 49 sync bytes within 103 ms each (-wait MS waits longer)\n";
}

const std::string kFile =
    ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
    ":10001000101112131415161718191A1B1C1D1E1F68\r\n"
    ":03002000AABBCCAC\r\n"
    ":00000001FF\r\n";

std::string HexLine(const std::string& body) {
  unsigned sum = 0;
  for (size_t i = 0; i < body.size(); i += 2) sum += unsigned(std::stoul(body.substr(i, 2), nullptr, 16));
  char check[3];
  std::snprintf(check, sizeof check, "%02X", (0x100 - (sum & 0xFF)) & 0xFF);
  return ":" + body + check + "\r\n";
}

struct EndToEnd : ::testing::Test {
  std::string WriteFile(const std::string& text) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace(name.begin(), name.end(), '/', '_');
    // The process id keeps two test runs at once (two build trees) out of each other's files.
    std::string path = ::testing::TempDir() + "pavo_" + name + "_" + std::to_string(getpid()) + ".hex";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs pavo with the board on COM1 and stops the board afterwards.
  testing::ProgramResult Run(PtyBoard& board, std::vector<std::string> arguments, bool addProgram = true) {
    if (addProgram) arguments.insert(arguments.begin(), PAVO_PROGRAM);
    auto result = RunProgram(arguments, {{"PAVO_COM1", board.device()}});
    board.Stop();
    return result;
  }
};

TEST_F(EndToEnd, DownloadsAMultiRecordFile) {
  PtyBoard board;
  auto result = Run(board, {"-br256000", WriteFile(kFile)});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kSuccess);
  EXPECT_EQ(result.err, "");
  const auto& model = board.model();
  EXPECT_TRUE(model.faults().empty()) << model.faults()[0];
  EXPECT_EQ(model.syncBytes(), 1);
  EXPECT_EQ(model.blocks(), 3 * 3 + 1);
  EXPECT_EQ(model.bytesLoaded(), 35);
  EXPECT_EQ(model.memory()[0x1F], 0x1F);
  EXPECT_EQ(model.memory()[0x22], 0xCC);
  EXPECT_TRUE(model.started());
}

TEST_F(EndToEnd, DefaultSettingsRunAt4800) {
  PtyBoard board;
  auto result = Run(board, {WriteFile(":0100000055AA\r\n:00000001FF\r\n")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kSuccess);
  EXPECT_TRUE(board.model().started());
}

TEST_F(EndToEnd, AnswerOnTheThirdTrial) {
  PtyBoard board(BoardBehaviour {.answerOnTrial = 3});
  auto result = Run(board, {"-br256000", WriteFile(kFile)});
  EXPECT_EQ(result.status, 0);
  // Output that is no terminal is never cleared: each trial has a line of its own.
  EXPECT_EQ(result.out, "*Trying To Synchronize,Trial Number=1*\n*Trying To Synchronize,Trial Number=2*\n" + kSuccess);
  EXPECT_EQ(board.model().syncBytes(), 3);
}

TEST_F(EndToEnd, EchoedSyncByteIsNoAnswer) {
  PtyBoard board(BoardBehaviour {.answerOnTrial = 2, .echoSyncByte = true});
  auto result = Run(board, {"-br256000", WriteFile(kFile)});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, "*Trying To Synchronize,Trial Number=1*\n" + kSuccess);
}

TEST_F(EndToEnd, BoardNeverAnswering) {
  PtyBoard board(BoardBehaviour {.answerOnTrial = 0});
  auto result = Run(board, {"-br256000", WriteFile(kFile)});
  EXPECT_EQ(result.status, 1);
  std::string trials;
  for (int i = 1; i <= 49; ++i) trials += "*Trying To Synchronize,Trial Number=" + std::to_string(i) + "*\n";
  const std::string notResponding =
      "\n\nERROR:Board Is Not Responding.Please Check The Following Settings\n\n"
      "1.Baudrate Not Matching The Board: Decrease The Baudrate Specified.\n"
      "2.Improper DTR Signal To Communicate With Orlet: Enable The DTR Signal.\n"
      "3.COM Port Specified Is Not Existing:Please Specify The Available COM Port.\n"
      "4.Board Is Not Connected: Please Check The Communication Cables.\n"
      "5.Board Is Unpowered: Please Check The Power Chords.\n"
      "6.Boot Mode Is Not Enabled: Please Enable BSL And Press  Reset.\n\n\n"
      "For More Info On Baudrate Switch Please Type \"Pavo help baudrate\" at Command Prompt.\n"
      "For More Info On DTR Switch Please Type \"Pavo help dtr\" at Command Prompt.\n"
      "For More Info On COM Port Switch Please Type \"Pavo help comport\" at Command Prompt.\n";
  EXPECT_EQ(result.out, trials + notResponding);
  // A board that stays silent was never left waiting by an earlier run of this pavo: the
  // one line says what went unanswered, on which device, and how to wait longer.
  EXPECT_EQ(result.err, kNoSyncAnswer(board));
  EXPECT_EQ(board.model().syncBytes(), 49);
}

// A board that was started by a successful run runs the program, which takes the sync
// bytes as its input: it ignores them, or answers with bytes of its own. Neither is a
// board left waiting by a stopped run: the port's mark says the last run started the
// program.
TEST_F(EndToEnd, RerunAfterASuccessfulDownloadGivesNoResetHint) {
  for (const std::string reply : {"", "?"}) {
    SCOPED_TRACE("the program answers '" + reply + "'");
    PtyBoard board(BoardBehaviour {.reply = reply});
    const std::vector<std::pair<std::string, std::string>> environment {{"PAVO_COM1", board.device()}};
    auto first = RunProgram({PAVO_PROGRAM, "-br256000", WriteFile(kFile)}, environment);
    EXPECT_EQ(first.status, 0);
    auto second = RunProgram({PAVO_PROGRAM, "-br256000", WriteFile(kFile)}, environment);
    board.Stop();
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.out.find("Trial Number=49*"), std::string::npos);
    EXPECT_EQ(second.err, kNoSyncAnswer(board));
    EXPECT_EQ(board.model().programInput(), std::string(49, '\x80'));
  }
}

// A board whose loader still waits for a header from a run that was stopped takes the
// sync bytes as headers and refuses every eighth; the hint names the reset first.
TEST_F(EndToEnd, BoardLeftWaitingByAnEarlierRunIsNamedFirst) {
  PtyBoard board(BoardBehaviour {.leftWaiting = true});
  auto result = Run(board, {"-br256000", WriteFile(kFile)});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kLeftWaitingHint + kNoSyncAnswer(board));
  EXPECT_NE(result.out.find("Trial Number=49*\n\n\nERROR:Board Is Not Responding."), std::string::npos);
  EXPECT_FALSE(board.model().started());
}

// A port that does not open ends the run at once with the device and the reason: no sync
// trials and none of the six causes of a silent board.
TEST_F(EndToEnd, PortThatCannotOpenIsNamedAndEndsTheRunAtOnce) {
  PtyBoard held(BoardBehaviour {.answerOnTrial = 0});
  testing::ProgramResult holder;
  std::thread holding([&] {
    // A run that waits for a board that never answers holds the port for seconds.
    holder = RunProgram({PAVO_PROGRAM, "-br256000", WriteFile(kFile)}, {{"PAVO_COM1", held.device()}});
  });
  // The holder has the port once its first sync byte arrives.
  for (int i = 0; i < 400 && held.model().syncBytes() == 0; ++i) usleep(10000);
  const struct {
    std::string device;
    std::string reason;
  } cases[] = {
      {"/nonexistent/ttyS1", "No such file or directory"},
      {held.device(), "Device or resource busy"},
      {"/dev/null", "not a terminal device, so no serial port"},
  };
  for (const auto& c : cases) {
    auto result = RunProgram({PAVO_PROGRAM, "-COM2", WriteFile(kFile)}, {{"PAVO_COM2", c.device}}, 20);
    EXPECT_EQ(result.status, 1) << c.device;
    EXPECT_EQ(result.err, "pavo: cannot open COM2 (" + c.device + "): " + c.reason + "\n");
    EXPECT_EQ(result.out, "") << c.device;
  }
  holding.join();
  held.Stop();
}

TEST_F(EndToEnd, ClosedStandardOutputNeverBecomesThePort) {
  PtyBoard board;
  auto result = RunProgram({PAVO_PROGRAM, "-br256000", WriteFile(kFile)}, {{"PAVO_COM1", board.device()}}, 120,
                           /*closeStdout=*/true);
  board.Stop();
  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(board.model().faults().empty()) << board.model().faults()[0];
  EXPECT_TRUE(board.model().started());
}

// Port settings another program left on the device, for checking that pavo puts them back.
termios SetForeignSettings(int master) {
  termios settings {};
  tcgetattr(master, &settings);
  settings.c_lflag |= ICANON | ECHO;
  cfsetspeed(&settings, B2400);
  tcsetattr(master, TCSANOW, &settings);
  tcgetattr(master, &settings);
  return settings;
}

void ExpectPortAsFound(const PtyBoard& board, const termios& before) {
  termios after {};
  ASSERT_EQ(tcgetattr(board.master(), &after), 0);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_cflag, before.c_cflag);
  EXPECT_EQ(cfgetospeed(&after), cfgetospeed(&before));
  // The test keeps the device open, so an exclusive mode left set would lock every
  // later user but root out of it.
  int probe = open(board.device().c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  int exclusive = -1;
  EXPECT_EQ(ioctl(probe, TIOCGEXCL, &exclusive), 0);
  EXPECT_EQ(exclusive, 0);
  close(probe);
}

TEST_F(EndToEnd, TerminatedRunPutsThePortSettingsBack) {
  PtyBoard board(BoardBehaviour {.answerOnTrial = 0});
  const termios before = SetForeignSettings(board.master());
  // SIGTERM reaches pavo in the middle of its synchronisation trials, which last about
  // 7 s; 2 s leave a slow start on a busy machine time to open the port first.
  auto result = Run(board, {"/usr/bin/timeout", "-s", "TERM", "2", PAVO_PROGRAM, "-br256000", WriteFile(kFile)}, false);
  EXPECT_EQ(result.status, 124);
  EXPECT_GT(board.model().syncBytes(), 0);
  EXPECT_LT(board.model().syncBytes(), 49);
  ExpectPortAsFound(board, before);
}

TEST_F(EndToEnd, PortSettingsAreBackAfterAFailedAndASuccessfulDownload) {
  for (const BoardBehaviour& behaviour : {BoardBehaviour {.refuseBlock = 2}, BoardBehaviour {}}) {
    PtyBoard board(behaviour);
    const termios before = SetForeignSettings(board.master());
    auto result = Run(board, {"-br256000", WriteFile(kFile)});
    EXPECT_EQ(result.status, behaviour.refuseBlock != 0 ? 1 : 0);
    ExpectPortAsFound(board, before);
  }
}

// The acknowledge wait is 31 ms plus the answer byte's time on the wire: 32 ms at
// 256000 baud, 122 ms at 110 baud. A board that answers after 60 ms is too late for the
// first and in time for the second.
TEST_F(EndToEnd, AcknowledgeWaitGrowsWithTheAnswerBytesWireTime) {
  const BoardBehaviour late {.lateBlock = 2, .lateMs = 60};
  {
    PtyBoard board(late);
    auto result = Run(board, {"-br256000", WriteFile(kFile)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "pavo: line 1: the record of 16 bytes at 0000H: no answer to its data block within 32 ms "
                          "(-wait MS waits longer)\n");
  }
  {
    PtyBoard board(late);
    auto result = Run(board, {"-br110", WriteFile(kFile)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kSuccess);
  }
}

// -wait MS lengthens every answer wait to at least MS: a board that answers a block 60 ms
// late fails the 32 ms wait of 256000 baud, and loads with -wait 100; a wait still too
// short is named with its length and the switch.
TEST_F(EndToEnd, WaitLengthensTheAnswerWait) {
  const BoardBehaviour late {.lateBlock = 2, .lateMs = 60};
  {
    PtyBoard board(late);
    auto result = Run(board, {"-wait", "100", "-br256000", WriteFile(kFile)});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, kSuccess);
    EXPECT_TRUE(board.model().started());
  }
  {
    PtyBoard board(late);
    auto result = Run(board, {"-br256000", "-wait", "40", WriteFile(kFile)});
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "pavo: line 1: the record of 16 bytes at 0000H: no answer to its data block within 40 ms "
                          "(-wait MS waits longer)\n");
  }
}

struct FailureCase {
  const char* name;
  BoardBehaviour behaviour;
  std::string text;        // the HEX file
  std::string screenTail;  // what follows the connected text
  int blocks;              // blocks the board received
  bool synced = true;      // false: a file fault, shown before any byte is sent
  std::string err = "";    // what standard error shows
};

std::ostream& operator<<(std::ostream& out, const FailureCase& c) { return out << c.name; }

class Failures : public EndToEnd, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, EndWithTheirTextAndStatusOne) {
  const FailureCase& c = GetParam();
  PtyBoard board(c.behaviour);
  auto result = Run(board, {"-br256000", WriteFile(c.text)});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, (c.synced ? kSynced : "") + c.screenTail);
  EXPECT_EQ(result.err, c.err);
  EXPECT_EQ(board.model().syncBytes(), c.synced ? 1 : 0);
  EXPECT_EQ(board.model().blocks(), c.blocks);
  EXPECT_FALSE(board.model().started());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Failures,
    ::testing::Values(
        FailureCase {"RefusedBlock", {.refuseBlock = 5}, kFile, kMode0ErrorText, 5, true,
                     "pavo: line 2: the record of 16 bytes at 0010H: the board answered its data block "
                     "with 0FFH\n"},
        FailureCase {"SilentBlock", {.silentBlock = 4}, kFile, kMode0ErrorText, 4, true,
                     "pavo: line 2: the record of 16 bytes at 0010H: no answer to its header within 32 ms "
                     "(-wait MS waits longer)\n"},
        FailureCase {"RefusedEot", {.refuseBlock = 9, .refusal = 0x00}, kFile, kMode0ErrorText, 9, true,
                     "pavo: line 3: the record of 3 bytes at 0020H: the board answered its EOT block with 00H\n"},
        FailureCase {"RefusedStart", {.refuseStart = true}, kFile, kMode0OkText + kMode2ErrorText, 10, true,
                     "pavo: the start command: the board answered its header with 0FFH\n"},
        FailureCase {"MalformedRecordLate", {}, kFile + kFile + ":0300300011223387\r\n" + kFile, kMode0ErrorText, 0,
                     false, "pavo: line 9: the checksum is 87H, the record needs 67H\n"},
        FailureCase {"NonZeroSegmentBase", {}, kFile + ":020000021000EC\r\n" + kFile, kMode0ErrorText, 0, false,
                     "pavo: line 5: the record sets the base address 1000H, but the board's addresses are 16-bit\n"},
        FailureCase {"EmptyFile", {}, "", kMode0ErrorText, 0, false,
                     "pavo: the file is refused: the file holds no record\n"},
        FailureCase {"SilentStart", {.silentBlock = 10}, kFile, kMode0OkText + kMode2ErrorText, 10, true,
                     "pavo: the start command: no answer to its header within 32 ms (-wait MS waits longer)\n"},
        FailureCase {"HangUp", {.hangUpBlock = 5}, kFile, kMode0ErrorText, 5, true,
                     "pavo: line 2: the record of 16 bytes at 0010H: the port hung up at its data block: "
                     "Input/output error\n"},
        // A file cut at a line end has lost its end record: refused before the board is
        // touched, naming its last line.
        FailureCase {"MissingEndRecord", {}, kFile.substr(0, kFile.size() - 13), kMode0ErrorText, 0, false,
                     "pavo: line 3: the file ends after this record without an end record (:00000001FF); it may have "
                     "been cut short\n"}));

// At 4800 baud two characters last 4.2 ms. A loader that answers a block twice, the
// second time 1 ms after the first, has lost step: its second byte arrives after pavo
// has purged the input for the next block and would be taken for that block's
// acknowledge, here for a data block the loader refuses.
TEST_F(EndToEnd, ASecondAnswerIsAFaultAndNotTheNextAcknowledge) {
  PtyBoard board(BoardBehaviour {.refuseBlock = 2, .doubleAnswerBlock = 1, .secondAnswerUs = 1000});
  auto result = Run(board, {"-br4800", WriteFile(kFile)});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, kSynced + kMode0ErrorText);
  EXPECT_EQ(result.err,
            "pavo: line 1: the record of 16 bytes at 0000H: the board answered its header with 2 bytes, 55H 55H, "
            "where one is due\n");
  EXPECT_FALSE(board.model().started());
}

// Without modem lines (a pseudo-terminal has none) DTR cannot be turned off; the run goes
// on, but says so.
TEST_F(EndToEnd, DtrThatCannotBeTurnedOffIsWarnedAbout) {
  PtyBoard board;
  auto result = Run(board, {"-br256000", "-DTR0", WriteFile(kFile)});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kSuccess);
  EXPECT_EQ(result.err, "pavo: warning: cannot turn DTR off on COM1 (" + board.device() +
                            "): Inappropriate ioctl for device\n");
}

TEST_F(EndToEnd, ArgumentAfterTheFileNameIsNamed) {
  auto result = RunProgram({PAVO_PROGRAM, "g.hex", "-br9600"}, {{"PAVO_COM1", "/nonexistent/ttyS0"}});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "pavo: unexpected argument after the file name g.hex: -br9600 (switches go before the file name)\n");
}

TEST_F(EndToEnd, MissingFileIsNamedBeforeAnyByteIsSent) {
  PtyBoard board;
  auto result = Run(board, {"-br256000", "/nonexistent/prog.hex"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, kInvalidFileNameText);
  EXPECT_EQ(result.err, "pavo: cannot open /nonexistent/prog.hex: No such file or directory\n");
  EXPECT_EQ(board.model().syncBytes(), 0);
}

// A terminal, a FIFO or a directory named as the HEX file would be read forever, or
// until someone typed an end of file, with the port held; each is refused at once.
TEST_F(EndToEnd, OnlyARegularFileIsRead) {
  testing::PtyPair terminal;
  const std::string fifo = ::testing::TempDir() + "pavo_fifo_" + std::to_string(getpid());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const std::string& path : {terminal.slavePath(), fifo, ::testing::TempDir()}) {
    PtyBoard board;
    auto result = RunProgram({PAVO_PROGRAM, "-br256000", path}, {{"PAVO_COM1", board.device()}}, 20);
    board.Stop();
    EXPECT_EQ(result.status, 1) << path;
    EXPECT_EQ(result.out, kInvalidFileNameText) << path;
    EXPECT_EQ(result.err, "pavo: cannot open " + path + ": not a regular file\n");
    EXPECT_EQ(board.model().syncBytes(), 0) << path;
  }
  unlink(fifo.c_str());
}

// A run that fails on its file leaves the board as it was, so the next run succeeds.
TEST_F(EndToEnd, SecondRunAfterAFileFaultSucceeds) {
  PtyBoard board;
  const std::vector<std::pair<std::string, std::string>> port {{"PAVO_COM1", board.device()}};
  for (const std::string& bad : {std::string("/nonexistent/prog.hex"), WriteFile("")}) {
    auto failed = RunProgram({PAVO_PROGRAM, "-br256000", bad}, port);
    EXPECT_EQ(failed.status, 1);
  }
  auto result = RunProgram({PAVO_PROGRAM, "-br256000", WriteFile(kFile)}, port);
  board.Stop();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kSuccess);
  EXPECT_EQ(board.model().syncBytes(), 1);
  EXPECT_TRUE(board.model().started());
}

TEST_F(EndToEnd, LongRecordIsSplitInto64ByteBlocks) {
  std::string body = "64100000";  // 100 bytes at 1000h
  for (int i = 0; i < 100; ++i) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", (i * 13 + 5) & 0xFF);
    body += digits;
  }
  PtyBoard board;
  auto result = Run(board, {"-br256000", WriteFile(HexLine(body) + ":00000001FF\r\n")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kSuccess);
  const auto& model = board.model();
  EXPECT_TRUE(model.faults().empty()) << model.faults()[0];
  ASSERT_EQ(model.blocks(), 4);  // header, one 64-byte data block, EOT with 36, Mode 2
  EXPECT_EQ(model.blockLog()[0][4], 66);
  EXPECT_EQ(model.blockLog()[2][0], 0x02);
  EXPECT_EQ(model.blockLog()[2][1], 36);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(model.memory()[0x1000 + i], (i * 13 + 5) & 0xFF) << i;
}

// The records after an end record are loaded too, as files appended to one another need,
// and the run says so.
TEST_F(EndToEnd, AppendedFileLoadsWhole) {
  const std::string second = HexLine("0301000001020" "3") + ":00000001FF\r\n";
  PtyBoard board;
  auto result = Run(board, {"-br256000", WriteFile(kFile + second)});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kSuccess);
  EXPECT_EQ(result.err, "pavo: warning: line 5: records after the end record at line 4 are loaded too\n");
  EXPECT_EQ(board.model().bytesLoaded(), 38);
  EXPECT_EQ(board.model().memory()[0x0102], 0x03);
}

TEST_F(EndToEnd, LinuxStyleFileIsAccepted) {
  PtyBoard board;
  auto result = Run(board, {"-br256000", WriteFile("\n:0100000055AA  \n\n:00000001FF\n\x1A")});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, kSuccess);
  EXPECT_EQ(board.model().bytesLoaded(), 1);
}

std::string RecordLine(uint32_t address, const std::vector<uint8_t>& data) {
  char head[16];
  std::snprintf(head, sizeof head, "%02X%04X00", unsigned(data.size()), unsigned(address));
  std::string body = head;
  for (uint8_t b : data) {
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", b);
    body += digits;
  }
  return HexLine(body);
}

// Records of the given lengths, each right after the one before, from the address on.
std::string RunOfRecords(uint32_t address, const std::vector<int>& lengths, std::map<uint32_t, uint8_t>& image) {
  std::string text;
  for (int length : lengths) {
    std::vector<uint8_t> data;
    for (int i = 0; i < length; ++i) {
      data.push_back(uint8_t(address * 7 + uint32_t(i) * 13 + 1));
      image[address + uint32_t(i)] = data.back();
    }
    text += RecordLine(address, data);
    address += uint32_t(length);
  }
  return text;
}

struct FastCase {
  const char* name;
  std::vector<std::pair<uint32_t, std::vector<int>>> runs;  // start and record lengths of each run
};

std::ostream& operator<<(std::ostream& out, const FastCase& c) { return out << c.name; }

class FastMode : public EndToEnd, public ::testing::WithParamInterface<FastCase> {};

// Each run of records without a gap goes as one transfer: a header with the run's address
// and L = 66 (n + 2 below 64 bytes), 64-byte data blocks, and an EOT block with the rest
// and its count. Every byte lands where the file puts it.
TEST_P(FastMode, LoadsEveryRunByteExactInOneTransfer) {
  std::map<uint32_t, uint8_t> image;
  std::string text;
  std::vector<size_t> runLengths;
  for (const auto& [start, lengths] : GetParam().runs) {
    text += RunOfRecords(start, lengths, image);
    size_t total = 0;
    for (int length : lengths) total += size_t(length);
    runLengths.push_back(total);
  }
  PtyBoard board;
  // Up to 190 blocks: a long wait keeps a board held up by a busy machine from failing it.
  auto result = Run(board, {"-fast", "-wait", "500", "-br256000", WriteFile(text + ":00000001FF\r\n")});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kSuccess);
  const auto& model = board.model();
  ASSERT_TRUE(model.faults().empty()) << model.faults()[0];
  EXPECT_EQ(size_t(model.bytesLoaded()), image.size());
  for (const auto& [address, value] : image) ASSERT_EQ(model.memory()[address], value) << address;
  // The blocks of each run, in order, then the start.
  size_t at = 0;
  for (size_t run = 0; run < runLengths.size(); ++run) {
    const size_t n = runLengths[run];
    const size_t dataBlocks = n <= 64 ? 1 : n / 64;
    ASSERT_LT(at + dataBlocks + 1, model.blockLog().size());
    const auto& header = model.blockLog()[at];
    EXPECT_EQ(uint32_t(header[2] << 8 | header[3]), GetParam().runs[run].first) << "run " << run;
    EXPECT_EQ(header[4], n < 64 ? n + 2 : 66) << "run " << run;
    const auto& eot = model.blockLog()[at + dataBlocks + 1];
    EXPECT_EQ(eot[0], 0x02) << "run " << run;
    EXPECT_EQ(eot[1], n <= 64 ? 0 : n % 64) << "run " << run;
    at += dataBlocks + 2;
  }
  EXPECT_EQ(model.blocks(), int(at) + 1);
}

std::vector<std::pair<uint32_t, std::vector<int>>> RunsOf1To63Bytes() {
  std::vector<std::pair<uint32_t, std::vector<int>>> runs;
  for (int n = 1; n <= 63; ++n) {
    std::vector<int> lengths;
    for (int left = n; left > 0; left -= 16) lengths.push_back(std::min(left, 16));
    runs.push_back({uint32_t(n) * 0x100, lengths});
  }
  return runs;
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FastMode,
    ::testing::Values(FastCase {"Gaps", {{0x0000, {16, 16}}, {0x0030, {16, 5}}, {0x0100, {3}}}},
                      FastCase {"EndsAtFFFF", {{0xFFE0, {16, 16}}, {0x0000, {16}}}},
                      FastCase {"Exactly64", {{0x1000, {16, 16, 16, 16}}}},
                      FastCase {"Exactly128", {{0x1000, {16, 16, 16, 16, 16, 16, 16, 16}}}},
                      FastCase {"Records64", {{0x2000, {64, 64, 64, 64}}}},
                      FastCase {"LongRunWithRest", {{0x4000, {255, 255, 255, 7}}}},
                      FastCase {"Runs1To63", RunsOf1To63Bytes()}),
    [](const ::testing::TestParamInfo<FastCase>& info) { return std::string(info.param.name); });

// A refused block names the record its data came from: the second data block of a run
// of 16-byte records holds bytes 64 to 127, the fifth record's first.
TEST_F(EndToEnd, FastModeNamesTheRecordOfARefusedBlock) {
  std::map<uint32_t, uint8_t> image;
  const std::string text = RunOfRecords(0x0100, {16, 16, 16, 16, 16, 16, 16, 16, 16}, image);
  PtyBoard board(BoardBehaviour {.refuseBlock = 3});
  auto result = Run(board, {"-fast", "-br256000", WriteFile(text + ":00000001FF\r\n")});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "pavo: line 5: the record of 16 bytes at 0140H: the board answered its data block with 0FFH\n");
}

// Runs pavo with the arguments on the port through a shell that notes its process id, and
// sends it the signal once the board has had the blocks.
testing::ProgramResult RunAndSignal(const PtyBoard& board, int blocks, int signo, const std::string& arguments,
                                    const std::string& port) {
  const std::string pidFile = ::testing::TempDir() + "pavo_signalled_" + std::to_string(getpid()) + ".pid";
  unlink(pidFile.c_str());
  std::thread signaller([&] {
    for (int i = 0; i < 4000 && board.model().blocks() < blocks; ++i) usleep(5000);
    pid_t pid = 0;
    for (int i = 0; i < 400 && pid <= 0; ++i, usleep(5000)) std::ifstream(pidFile) >> pid;
    if (pid > 0) kill(pid, signo);
  });
  auto result = RunProgram({"/bin/sh", "-c", "echo $$ > " + pidFile + "; exec " + PAVO_PROGRAM + " " + arguments},
                           {{"PAVO_COM1", port}});
  signaller.join();
  unlink(pidFile.c_str());
  return result;
}

// Ctrl-C in the middle of a download: the line names the record it stopped at and says
// that the board holds part of the program; the run then ends as Ctrl-C ends a program
// (a shell shows status 130), with the port as it was found.
TEST_F(EndToEnd, InterruptedDownloadSaysWhereItStopped) {
  std::map<uint32_t, uint8_t> image;
  std::string text;
  for (uint32_t address = 0; address < 0x0800; address += 16) text += RunOfRecords(address, {16}, image);
  PtyBoard board;
  const termios before = SetForeignSettings(board.master());
  // At 4800 baud the 128 records take seconds; Ctrl-C comes after the sixth block.
  auto result = RunAndSignal(board, 6, SIGINT, "-br4800 " + WriteFile(text + ":00000001FF\r\n"), board.device());
  board.Stop();
  EXPECT_EQ(result.signal, SIGINT);
  EXPECT_EQ(result.out, kSynced);
  // The record named is the one whose block was going out: every record before it is loaded.
  unsigned line = 0;
  char address[8] = {};
  ASSERT_EQ(std::sscanf(result.err.c_str(), "pavo: line %u: the record of 16 bytes at %5s", &line, address), 2)
      << result.err;
  char expected[160];
  std::snprintf(expected, sizeof expected,
                "pavo: line %u: the record of 16 bytes at %04XH: interrupted by Ctrl-C; the board holds only part of "
                "the program\n",
                line, (line - 1) * 16);
  EXPECT_EQ(result.err, expected);
  EXPECT_GE(board.model().bytesLoaded(), int(line - 1) * 16);
  EXPECT_LE(board.model().bytesLoaded(), int(line) * 16);
  EXPECT_FALSE(board.model().started());
  ExpectPortAsFound(board, before);
}


// A run stopped in the middle of its download leaves the loader waiting for blocks; the
// next run on the same port that gets no sync answer names the reset. The port is a link
// that points at the first board, then at a silent one.
TEST_F(EndToEnd, RunAfterAStoppedDownloadNamesTheReset) {
  const std::string port = ::testing::TempDir() + "pavo_port_" + std::to_string(getpid());
  std::map<uint32_t, uint8_t> image;
  std::string text;
  for (uint32_t address = 0; address < 0x1000; address += 0x20) text += RunOfRecords(address, {16}, image);
  {
    PtyBoard first;
    unlink(port.c_str());
    ASSERT_EQ(symlink(first.device().c_str(), port.c_str()), 0);
    // At 110 baud each block takes its time on the wire: the download lasts minutes, time
    // enough to stop it after its first blocks.
    auto stopped = RunAndSignal(first, 2, SIGTERM, "-br110 " + WriteFile(text + ":00000001FF\r\n"), port);
    first.Stop();
    EXPECT_EQ(stopped.status, -1) << "the first run was not stopped";
    EXPECT_GE(first.model().blocks(), 2);
    EXPECT_FALSE(first.model().started());
  }
  PtyBoard silent(BoardBehaviour {.answerOnTrial = 0});
  unlink(port.c_str());
  ASSERT_EQ(symlink(silent.device().c_str(), port.c_str()), 0);
  auto result = RunProgram({PAVO_PROGRAM, "-br256000", WriteFile(kFile)}, {{"PAVO_COM1", port}});
  silent.Stop();
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, kLeftWaitingHint + "pavo: COM1 (" + port +
                            "): no answer to 49 sync bytes within 103 ms each (-wait MS waits longer)\n");
  unlink(port.c_str());
}

struct ArgumentCase {
  std::vector<std::string> arguments;
  int status;
  std::string out;
};

std::ostream& operator<<(std::ostream& out, const ArgumentCase& c) {
  for (const auto& a : c.arguments) out << a << ' ';
  return out;
}

class Arguments : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(Arguments, PrintTheirTextAndEnd) {
  std::vector<std::string> arguments {PAVO_PROGRAM};
  arguments.insert(arguments.end(), GetParam().arguments.begin(), GetParam().arguments.end());
  // A port that would show up in the output if any of these runs tried to open it.
  auto result = RunProgram(arguments, {{"PAVO_COM1", "/nonexistent/ttyS0"}, {"PAVO_COM2", "/nonexistent/ttyS1"}});
  EXPECT_EQ(result.status, GetParam().status);
  EXPECT_EQ(result.out, GetParam().out);
  EXPECT_EQ(result.err, "");
}

const std::string kWrongCount =
    "\nCommand Typed Is Wrong\a\nThe Command Line SyntaxIs As Follows:\n"
    "Pavo -brXXXX[optional] -COMX[optional] -DTRX[optional] Filename[compulsory]\n"
    "For More Information On CommandLine Options Type \"Pavo help command\" At Command Prompt\n";

const std::string kHelpCommandPage =
    "Pavo CommandLine Options Help\n"
    "Command Line Structure and Description Of Each Command LineArguements Is As Follows\n"
    "Command Line Structure:\"Pavo -brXXXX[optional]-COMX[optional] -DTRX[optional] Filename\"\n"
    "\"-brXXXX  Sets The Baudarate To XXXX As Specified ,Default Is4800,example -br9600 sets baudrate to 9600\"\n"
    "\"-COMX  Opens The COM Port COMX As Specified ,Default Is COM1,example -COM2 Opens COM Port 2\"\n"
    "\"-DTRX  Sets The DTR Option On/Off As Specified,Defalt isDTR1 means DTR On,example -DTR0 Makes DTR Off\"\n"
    "\"-Filename  Specifies The File To Load in to SRAM,This isa COMPULSORY Command Line Arguement\"\n"
    "\"-fast  Sends Records That Follow On Without A Gap As One Transfer Of 64-Byte Blocks,Up To 3 Times Faster\"\n"
    "\"-wait MS  Waits At Least MS Milliseconds For Every Answer Of The Board,example -wait 200\"\n"
    "\"-batch  Never Clears The Screen Nor Waits For A Key,For Scripts\"\n"
    "\"-monitor  Shows What The Started Program Sends And Sends What Is Typed,Ctrl-] Ends It\"\n"
    "\"-mbr BAUD  The Monitor's Baudrate,Default Is The Download's\"\n"
    "\"-mtime SECONDS  Ends The Monitor After SECONDS,example -mtime 2\"\n"
    "\"-raw  Shows The Board's Bytes Unchanged,Not Bytes That Are No Text As \\xNN\"\n"
    "\"-progress FD  Writes Progress Lines For A Program That Runs Pavo To Descriptor FD\"\n"
    "Switches Go In Any Order Before The Filename\n";

INSTANTIATE_TEST_SUITE_P(
    Texts, Arguments,
    ::testing::Values(
        ArgumentCase {{}, 2, kWrongCount},
        ArgumentCase {{"a", "b", "c", "d", "e"}, 2, kWrongCount},
        ArgumentCase {{"help", "command"}, 0, kHelpCommandPage},
        ArgumentCase {{"--help"}, 0, kHelpCommandPage},
        ArgumentCase {{"-h", "p.hex"}, 0, kHelpCommandPage},
        ArgumentCase {{"--version"}, 0, "pavo 1.0\n"},
        ArgumentCase {{"help", "baudrate"}, 0,
                      "Valid Baudrates Are Listed Below:\n110 300 600 1200 2400 4800 9600 14400\n"
                      "19200 38400 56000 57600115200 128000 256000\n"},
        ArgumentCase {{"help", "comport"}, 0,
                      "Valid COM Port  Options Are As Follows:\n -COM1 To Open COM Port 1\n -COM2 To Open COM Port 2\n"},
        ArgumentCase {{"help", "dtr"}, 0,
                      "Valid DTR Options Are As Follows:\n -DTR1 To Set The DTR Option ON\n -DTR0 To Set The DTR Option OFF\n"},
        ArgumentCase {{"help", "Command"}, 0,
                      "Valid DTR Options Are As Follows:\n -DTR1 To Set The DTR Option ON\n -DTR0 To Set The DTR Option OFF\n"},
        ArgumentCase {{"-br96000", "p.hex"}, 2,
                      "\n\nInvalid Baudrate,Please Enter A Valid Baudrate\n"
                      "For More Help Type \"Pavo help baudrate\" at command prompt\n\n"},
        ArgumentCase {{"-COM3", "p.hex"}, 2,
                      "\nInvalid COM Port Name,Please Enter A Valid COMPort Name\n"
                      "For More Help Type\"Pavo help comport\" at command prompt"},
        ArgumentCase {{"-DTR2", "p.hex"}, 2,
                      "\nInvalid DTR Option,Please Enter A Valid DTROption\n"
                      "For More Help Type\"Pavo help dtr\" at command prompt\n"},
        ArgumentCase {{"-br9600", "-COM2"}, 2,
                      "\nPlease Enter The FileName\n"
                      " For More Information On Command Structure Please Type\"Pavo help command\" At Command Prompt\n"}));

}  // namespace
}  // namespace pavo
