// The monitor after the start through pipes, as scripts and the workbench run it
// (pavo -batch -monitor ... > out.txt), and the progress lines a program that runs pavo
// reads from -progress FD.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "LineTime.h"
#include "PtyBoard.h"
#include "RunProgram.h"

namespace pavo {
namespace {

using testing::BoardBehaviour;
using testing::ProgramResult;
using testing::PtyBoard;
using testing::RunOptions;
using testing::RunProgramWith;
using SteadyClock = std::chrono::steady_clock;

// 16 + 16 + 3 bytes from 0000H on, in three records.
constexpr const char* kFile =
    ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
    ":10001000101112131415161718191A1B1C1D1E1F68\r\n"
    ":03002000AABBCCAC\r\n"
    ":00000001FF\r\n";

// The last lines pavo writes before the monitor takes over its output.
const std::string kClosingBanner = "Program In SRAM is Executing\t*\n//" + std::string(70, '*') + "//\n";

struct MonitorRun : ::testing::Test {
  std::string WriteFile(const std::string& text) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name() + "_" + std::to_string(getpid());
    std::replace(name.begin(), name.end(), '/', '_');
    const std::string path = ::testing::TempDir() + "pavo_" + name + ".hex";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // pavo with the board on COM1; the board stops afterwards. A long answer wait keeps a
  // board held up by a busy machine from failing the run.
  ProgramResult Run(PtyBoard& board, std::vector<std::string> arguments, RunOptions options = {}) {
    arguments.insert(arguments.begin(), {PAVO_PROGRAM, "-wait", "500"});
    options.environment.emplace_back("PAVO_COM1", board.device());
    ProgramResult result = RunProgramWith(arguments, options);
    board.Stop();
    return result;
  }
};

// What came on standard output after pavo's own texts.
std::string BoardOutput(const ProgramResult& result) {
  const size_t banner = result.out.find(kClosingBanner);
  if (banner == std::string::npos) return "<no closing banner in:" + result.out + ">";
  return result.out.substr(banner + kClosingBanner.size());
}

// Waits until the board's program runs; false when it never does.
bool WaitUntilStarted(const PtyBoard& board) {
  for (int i = 0; i < 2000 && !board.model().started(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return board.model().started();
}

// The script's capture: the board's first output and its echo of what standard input held,
// for as long as -mtime says, with nothing of pavo's own on standard error.
TEST_F(MonitorRun, ScriptCapturesTheBannerAndTheEcho) {
  PtyBoard board(BoardBehaviour {.banner = "HELLO\r\n", .echoes = true});
  const auto begin = SteadyClock::now();
  auto result = Run(board, {"-batch", "-br256000", "-monitor", "-mtime", "2", WriteFile(kFile)}, {.input = "ping\r"});
  const auto took = SteadyClock::now() - begin;
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(BoardOutput(result), "HELLO\r\nping\r");
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(board.model().programInput(), "ping\r");
  // The input's end does not cut the time asked for short.
  EXPECT_GE(took, std::chrono::seconds(2));
}

// Bytes that are no text are shown as \xNN, so that a program gone wrong cannot upset the
// terminal; -raw passes them unchanged.
TEST_F(MonitorRun, BytesThatAreNoTextAreShownAsHexUnlessRaw) {
  const std::string banner = std::string("\x1b[2J\x01ok\xff\r\n");
  const struct {
    bool raw;
    std::string shown;
  } cases[] = {{false, "\\x1B[2J\\x01ok\\xFF\r\n"}, {true, banner}};
  for (const auto& c : cases) {
    PtyBoard board(BoardBehaviour {.banner = banner});
    std::vector<std::string> arguments {"-batch", "-br256000", "-monitor", "-mtime", "1", WriteFile(kFile)};
    if (c.raw) arguments.insert(arguments.begin(), "-raw");
    auto result = Run(board, arguments);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(BoardOutput(result), c.shown) << "raw " << c.raw;
  }
}

// Without -mtime the monitor ends once standard input has ended (the workbench closes it
// when its user leaves), after the board's answer to what it held.
TEST_F(MonitorRun, TheEndOfInputEndsTheMonitor) {
  PtyBoard board(BoardBehaviour {.banner = "READY\r\n", .echoes = true});
  auto result = Run(board, {"-batch", "-br256000", "-monitor", WriteFile(kFile)}, {.timeoutSeconds = 30, .input = "abc\r"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(BoardOutput(result), "READY\r\nabc\r");
  EXPECT_EQ(board.model().programInput(), "abc\r");
}

// An unplugged adapter ends the monitor at once with its name, on standard error and as
// the progress line, and status 1.
TEST_F(MonitorRun, AHangUpOfThePortIsNamed) {
  PtyBoard board(BoardBehaviour {.banner = "HELLO\r\n"});
  std::thread unplug([&] {
    if (!WaitUntilStarted(board)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    board.HangUp();
  });
  const auto begin = SteadyClock::now();
  auto result = Run(board, {"-batch", "-progress", "3", "-br256000", "-monitor", "-mtime", "60", WriteFile(kFile)},
                    {.timeoutSeconds = 40, .progressPipe = true});
  const auto took = SteadyClock::now() - begin;
  unplug.join();
  EXPECT_EQ(result.status, 1);
  const std::string named = "pavo: COM1 (" + board.device() + ") hung up during the monitor (";
  EXPECT_EQ(result.err.rfind(named, 0), 0u) << result.err;
  EXPECT_NE(result.err.find("the adapter was unplugged"), std::string::npos) << result.err;
  EXPECT_EQ(BoardOutput(result), "HELLO\r\n");
  ASSERT_FALSE(result.err.empty());
  const std::string lastProgress = "error " + result.err.substr(0, result.err.size() - 1) + "\n";
  ASSERT_GE(result.progress.size(), lastProgress.size());
  EXPECT_EQ(result.progress.substr(result.progress.size() - lastProgress.size()), lastProgress);
  EXPECT_LT(took, std::chrono::seconds(30));
}

// -mbr: the monitor listens at the program's rate, not the loader's.
TEST_F(MonitorRun, TheMonitorRunsAtItsOwnRate) {
  PtyBoard board(BoardBehaviour {.banner = "HELLO\r\n"});
  uint32_t rate = 0;
  std::thread watch([&] {
    if (!WaitUntilStarted(board)) return;
    for (int i = 0; i < 400 && rate != 9600; ++i) {
      rate = testing::LineRate(board.master());
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  auto result = Run(board, {"-batch", "-br256000", "-mbr", "9600", "-monitor", "-mtime", "2", WriteFile(kFile)});
  watch.join();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(rate, 9600u);
}

// The port stays pavo's through the monitor: a second run on it is refused as busy.
TEST_F(MonitorRun, ThePortStaysExclusiveThroughTheMonitor) {
  PtyBoard board(BoardBehaviour {.banner = "HELLO\r\n"});
  const std::string file = WriteFile(kFile);
  ProgramResult first;
  std::thread monitoring([&] {
    first = RunProgramWith({PAVO_PROGRAM, "-wait", "500", "-batch", "-br256000", "-monitor", "-mtime", "3", file},
                           {.environment = {{"PAVO_COM1", board.device()}}});
  });
  ASSERT_TRUE(WaitUntilStarted(board));
  auto second = RunProgramWith({PAVO_PROGRAM, "-batch", "-br256000", file},
                               {.environment = {{"PAVO_COM1", board.device()}}, .timeoutSeconds = 20});
  monitoring.join();
  board.Stop();
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "pavo: cannot open COM1 (" + board.device() + "): Device or resource busy\n");
  EXPECT_EQ(first.status, 0) << first.err;
}

// The progress lines: "sync", one "block SENT TOTAL" per acknowledged block that carried
// data bytes, "started"; on a failure "error" with the line of standard error.
TEST_F(MonitorRun, ProgressLinesFollowTheDownload) {
  const struct {
    const char* name;
    BoardBehaviour board;
    std::vector<std::string> switches;
    std::string progress;  // "error" alone: the error line of standard error
    int status;
  } cases[] = {
      {"per record", {}, {}, "sync\nblock 16 35\nblock 32 35\nblock 35 35\nstarted\n", 0},
      {"fast", {}, {"-fast"}, "sync\nblock 35 35\nstarted\n", 0},
      {"refused", {.refuseBlock = 4}, {}, "sync\nblock 16 35\nerror", 1},
      {"start refused", {.refuseStart = true}, {"-fast"}, "sync\nblock 35 35\nerror", 1},
  };
  for (const auto& c : cases) {
    PtyBoard board(c.board);
    std::vector<std::string> arguments {"-batch", "-progress", "3", "-br256000"};
    arguments.insert(arguments.end(), c.switches.begin(), c.switches.end());
    arguments.push_back(WriteFile(kFile));
    auto result = Run(board, arguments, {.progressPipe = true});
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.err;
    std::string expected = c.progress;
    if (expected.ends_with("error")) expected += " " + result.err;
    EXPECT_EQ(result.progress, expected) << c.name;
  }
}

TEST_F(MonitorRun, APortThatCannotOpenGivesItsErrorLine) {
  auto result = RunProgramWith({PAVO_PROGRAM, "-batch", "-progress", "3", WriteFile(kFile)},
                               {.environment = {{"PAVO_COM1", "/nonexistent/ttyS0"}}, .progressPipe = true});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.progress, "error " + result.err);
  EXPECT_EQ(result.err, "pavo: cannot open COM1 (/nonexistent/ttyS0): No such file or directory\n");
}

TEST_F(MonitorRun, AProgressDescriptorThatIsNotOpenIsRefused) {
  auto result = RunProgramWith({PAVO_PROGRAM, "-batch", "-progress", "999", WriteFile(kFile)},
                               {.environment = {{"PAVO_COM1", "/nonexistent/ttyS0"}}});
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "pavo: -progress 999: Bad file descriptor\n");
}

// The command line the workbench runs pavo with, the port named through PAVO_COM1, the
// monitor fed through a pipe that ends when its user leaves.
TEST_F(MonitorRun, TheWorkbenchsCommandLine) {
  PtyBoard board(BoardBehaviour {.banner = "HELLO\r\n", .echoes = true});
  auto result = RunProgramWith(
      {PAVO_PROGRAM, "-batch", "-fast", "-progress", "3", "-br115200", "-COM1", "-DTR1", "-monitor", WriteFile(kFile)},
      {.environment = {{"PAVO_COM1", board.device()}}, .timeoutSeconds = 30, .input = "hi\r", .progressPipe = true});
  board.Stop();
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.progress, "sync\nblock 35 35\nstarted\n");
  EXPECT_EQ(BoardOutput(result), "HELLO\r\nhi\r");
  EXPECT_EQ(result.err, "");
  for (uint16_t address = 0; address < 35; ++address) ASSERT_TRUE(board.model().loaded()[address]) << address;
}

}  // namespace
}  // namespace pavo
