// pavo on a real terminal (a tmux pane): the screen is cleared before the banner, the
// progress line leaves no trace, and the program waits for a key before it ends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "PtyBoard.h"
#include "RunProgram.h"
#include "tests/support/TmuxSession.h"

namespace pavo {
namespace {

using testing::PtyBoard;
using testing::RunProgram;

std::string ExpandTabs(const std::string& line) {
  std::string out;
  for (char c : line) {
    if (c == '\t') {
      do out += ' ';
      while (out.size() % 8 != 0);
    } else if (c != '\a') {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A shell command in its own tmux server, 100 x 30.
testsupport::TmuxSession ShellPane(const std::string& command) {
  return testsupport::TmuxSession({.command = {"sh", "-c", command}, .columns = 100, .rows = 30});
}

// True once the program has put the terminal into its key-wait mode: a key typed before
// that would still be read the line-editing way (and Ctrl-C would still be a signal).
bool WaitsForAKey(testsupport::TmuxSession& tmux) {
  const std::string tty = tmux.Format("#{pane_tty}");
  for (int i = 0; i < 400; ++i) {
    if (RunProgram({"stty", "-F", tty, "-a"}, {}, 20).out.find("-icanon") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

// A HEX file of 16-byte records of A5H from 0000H up to the end address.
std::string WriteRecords(const std::string& name, unsigned end) {
  // The process id keeps two test runs at once (two build trees) out of each other's files.
  std::string path = ::testing::TempDir() + name + "_" + std::to_string(getpid());
  {
    std::ofstream file(path, std::ios::binary);
    char line[64];
    for (unsigned address = 0; address < end; address += 16) {
      unsigned sum = 16 + (address >> 8) + (address & 0xFF);
      int at = std::snprintf(line, sizeof line, ":10%04X00", address);
      for (int i = 0; i < 16; ++i) {
        sum += 0xA5;
        at += std::snprintf(line + at, sizeof line - size_t(at), "A5");
      }
      std::snprintf(line + at, sizeof line - size_t(at), "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
      file << line;
    }
    file << ":00000001FF\r\n";
  }
  return path;
}

TEST(Terminal, ScreenEndsAsShownAndTheKeyEndsTheRun) {
  const std::string path = WriteRecords("pavo_terminal.hex", 0x2000);
  PtyBoard board;
  // 1536 blocks: a long wait keeps a board held up by a busy machine from failing the run.
  auto tmux = ShellPane("printf 'before\\n'; PAVO_COM1=" + board.device() + " " + PAVO_PROGRAM + " -wait 500 -br256000 " +
                        path + "; echo EXIT=$?; sleep 60");
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  ASSERT_TRUE(tmux.WaitForText("Mode 2 Executed")) << tmux.Capture();
  ASSERT_TRUE(WaitsForAKey(tmux));
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForText("EXIT=0")) << tmux.Capture();
  board.Stop();
  EXPECT_EQ(board.model().bytesLoaded(), 0x2000);

  std::vector<std::string> rows;
  std::istringstream screen(tmux.Capture());
  for (std::string row; std::getline(screen, row);) rows.push_back(ExpandTabs(row));
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  const std::vector<std::string> expected {
      "", "", "", "",
      "//" + std::string(70, '*') + "//",
      ExpandTabs("*\tCommunication Established Successfully\t\t\t\t*"),
      ExpandTabs("*\tPavo Is Connected To Host \t\t\t\t\t*"),
      ExpandTabs("*\tMode 0 Executed Successfully: Hex File Is Loaded in To SRAM\t* "),
      ExpandTabs("*\tMode 2 Executed Successfully: Program In SRAM is Executing\t*"),
      "//" + std::string(70, '*') + "//",
      "EXIT=0",
  };
  EXPECT_EQ(rows, expected);
}

void ExpectTheTerminalAsItWas(testsupport::TmuxSession& tmux, const std::string& exitText);

// -batch, for make and scripts: the screen is not cleared, each synchronisation trial has a
// line of its own, and the run ends without waiting for a key; its status is the result.
TEST(Terminal, BatchNeitherClearsNorWaits) {
  const std::string path = WriteRecords("pavo_batch.hex", 0x100);
  PtyBoard board(testing::BoardBehaviour {.answerOnTrial = 3});
  auto tmux = ShellPane("printf 'before\\n'; PAVO_COM1=" + board.device() + " " + PAVO_PROGRAM + " -batch -br256000 " +
                        path + "; echo EXIT=$?; sleep 60");
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  ASSERT_TRUE(tmux.WaitForText("EXIT=0")) << tmux.Capture();
  board.Stop();
  EXPECT_TRUE(board.model().started());
  std::vector<std::string> rows;
  std::istringstream screen(tmux.Capture());
  for (std::string row; std::getline(screen, row);) rows.push_back(ExpandTabs(row));
  ASSERT_GE(rows.size(), 4u) << tmux.Capture();
  EXPECT_EQ(rows[0], "before");
  EXPECT_EQ(rows[1], "*Trying To Synchronize,Trial Number=1*");
  EXPECT_EQ(rows[2], "*Trying To Synchronize,Trial Number=2*");
  EXPECT_EQ(tmux.Capture().find("press a key"), std::string::npos) << tmux.Capture();
}

// Ctrl-C typed in the middle of a download: the run says where it stopped, ends as Ctrl-C
// ends a program (status 130), and leaves the terminal as it was. The shell traps Ctrl-C
// so that it goes on to show the status.
TEST(Terminal, CtrlCDuringTheDownloadSaysWhereItStopped) {
  const std::string path = WriteRecords("pavo_interrupt.hex", 0x1000);
  PtyBoard board;
  auto tmux = ShellPane("trap 'echo' INT; PAVO_COM1=" + board.device() + " " + PAVO_PROGRAM + " -br4800 " + path +
                        "; echo EXIT=$?; stty -a; sleep 60");
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  for (int i = 0; i < 2000 && board.model().blocks() < 6; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ASSERT_GE(board.model().blocks(), 6);
  tmux.SendKeys({"C-c"});
  ASSERT_TRUE(tmux.WaitForText("EXIT=")) << tmux.Capture();
  board.Stop();
  const std::string screen = tmux.Capture();
  EXPECT_NE(screen.find(": interrupted by Ctrl-C; the board holds only part of"), std::string::npos)
      << screen;
  EXPECT_FALSE(board.model().started());
  ExpectTheTerminalAsItWas(tmux, "EXIT=130");
}

// The shell after the program ended (its status, then `stty -a`) sees line editing, echo
// and signal keys as they were before.
void ExpectTheTerminalAsItWas(testsupport::TmuxSession& tmux, const std::string& exitText) {
  ASSERT_TRUE(tmux.WaitForText("EXIT=")) << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("isig")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  EXPECT_NE(screen.find(exitText), std::string::npos) << screen;
  std::istringstream words(screen);
  std::vector<std::string> modes;
  for (std::string word; words >> word;) modes.push_back(word);
  for (const char* mode : {"icanon", "echo", "isig"}) {
    EXPECT_NE(std::find(modes.begin(), modes.end(), mode), modes.end()) << mode << "\n" << screen;
  }
}

// SIGTERM to the program whose process id the file holds; the shell then sees its status
// 143 and the terminal as it was.
void TerminateAndExpectTheTerminalAsItWas(testsupport::TmuxSession& tmux, const std::string& pidFile) {
  pid_t pid = 0;
  std::ifstream(pidFile) >> pid;
  ASSERT_GT(pid, 0);
  ASSERT_EQ(kill(pid, SIGTERM), 0);
  ExpectTheTerminalAsItWas(tmux, "EXIT=143");
}

TEST(Terminal, CtrlCEndsTheKeyWaitAndLeavesTheTerminalAsItWas) {
  // The wrong-count text waits for a key; no port is needed for it.
  auto tmux = ShellPane(std::string(PAVO_PROGRAM) + "; echo EXIT=$?; stty -a; sleep 60");
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  ASSERT_TRUE(tmux.WaitForText("Command Typed Is Wrong")) << tmux.Capture();
  ASSERT_TRUE(WaitsForAKey(tmux)) << "the program never waited for a key";
  tmux.SendKeys({"C-c"});
  ExpectTheTerminalAsItWas(tmux, "EXIT=2");
}

// A terminating signal at the key wait puts the terminal back as the port is put back:
// the shell that runs next still echoes what is typed.
TEST(Terminal, TerminatedKeyWaitLeavesTheTerminalEchoing) {
  const std::string pidFile = ::testing::TempDir() + "pavo_keywait_" + std::to_string(getpid()) + ".pid";
  auto tmux = ShellPane("sh -c 'echo $$ > " + pidFile + "; exec " + PAVO_PROGRAM + "'; echo EXIT=$?; stty -a; sleep 60");
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  ASSERT_TRUE(tmux.WaitForText("Command Typed Is Wrong")) << tmux.Capture();
  ASSERT_TRUE(WaitsForAKey(tmux)) << "the program never waited for a key";
  TerminateAndExpectTheTerminalAsItWas(tmux, pidFile);
  unlink(pidFile.c_str());
}

// A screen that only waits looks hung: the wait says what it waits for, and the line goes
// once the key came.
TEST(Terminal, TheKeyWaitSaysSo) {
  auto tmux = ShellPane(std::string(PAVO_PROGRAM) + "; echo EXIT=$?; sleep 60");
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  ASSERT_TRUE(tmux.WaitForText("pavo: press a key to end")) << tmux.Capture();
  ASSERT_TRUE(WaitsForAKey(tmux));
  tmux.SendKeys({"x"});
  ASSERT_TRUE(tmux.WaitForText("EXIT=2")) << tmux.Capture();
  EXPECT_EQ(tmux.Capture().find("press a key"), std::string::npos) << tmux.Capture();
}

// An arrow or function key at the key wait is several bytes; all of them are the one key,
// and none may be left for the shell that runs next.
TEST(Terminal, AMultiByteKeyAtTheKeyWaitLeavesNothingBehind) {
  for (const char* key : {"Up", "F5"}) {
    // The wrong-count text waits for a key; no port is needed for it. What the program
    // leaves unread, the shell reads afterwards, in hex.
    auto tmux = ShellPane(std::string(PAVO_PROGRAM) +
                          "; echo EXIT=$?; stty -icanon min 0 time 5;"
                          " echo LEFT=[$(dd bs=64 count=1 2>/dev/null | od -An -tx1 | tr -d ' \\n')]; sleep 60");
    ASSERT_TRUE(tmux.Started()) << tmux.StartError();
    ASSERT_TRUE(tmux.WaitForText("Command Typed Is Wrong")) << tmux.Capture();
    ASSERT_TRUE(WaitsForAKey(tmux)) << "the program never waited for a key";
    tmux.SendKeys({key});
    ASSERT_TRUE(tmux.WaitForText("LEFT=")) << tmux.Capture();
    const std::string screen = tmux.Capture();
    EXPECT_NE(screen.find("EXIT=2"), std::string::npos) << key << "\n" << screen;
    EXPECT_NE(screen.find("LEFT=[]"), std::string::npos) << key << "\n" << screen;
  }
}


// The monitor on a terminal: it says how it ends, shows the board's output as it comes and
// sends the keys as they are typed (Ctrl-C among them: it is the board's key now), and
// Ctrl-] ends it with the terminal as it was and without a key wait.
TEST(Terminal, TheMonitorShowsTheBoardAndCtrlBracketEndsIt) {
  const std::string path = WriteRecords("pavo_monitor.hex", 0x100);
  PtyBoard board(testing::BoardBehaviour {.banner = "HELLO\r\n", .echoes = true});
  auto tmux = ShellPane("PAVO_COM1=" + board.device() + " " + PAVO_PROGRAM + " -wait 500 -br256000 -monitor " + path +
                        "; echo EXIT=$?; stty -a; sleep 60");
  ASSERT_TRUE(tmux.Started()) << tmux.StartError();
  ASSERT_TRUE(tmux.WaitForText("pavo: monitor on COM1 (" + board.device() + ") at 256000 baud, Ctrl-] ends it"))
      << tmux.Capture();
  ASSERT_TRUE(tmux.WaitForText("HELLO")) << tmux.Capture();
  ASSERT_TRUE(WaitsForAKey(tmux));
  tmux.SendText("abc");
  tmux.SendKeys({"Enter"});
  // The board's echo, not the terminal's (its echo is off while the monitor runs).
  ASSERT_TRUE(tmux.WaitForText("abc")) << tmux.Capture();
  tmux.SendKeys({"C-c"});
  // The Ctrl-C came back as a byte that is no text.
  ASSERT_TRUE(tmux.WaitForText("\\x03")) << tmux.Capture();
  tmux.SendBytes("\x1d");
  ExpectTheTerminalAsItWas(tmux, "EXIT=0");
  board.Stop();
  EXPECT_EQ(board.model().programInput(), "abc\r\x03");
  EXPECT_EQ(tmux.Capture().find("press a key"), std::string::npos) << tmux.Capture();
}

// Every other way out of the monitor puts the terminal back as well: an unplugged adapter
// (named, status 1) and a terminating signal.
TEST(Terminal, TheMonitorLeavesTheTerminalAsItWasOnEveryEnd) {
  const std::string path = WriteRecords("pavo_monitor_end.hex", 0x100);
  const std::string pidFile = ::testing::TempDir() + "pavo_monitor_" + std::to_string(getpid()) + ".pid";
  for (const bool unplug : {true, false}) {
    PtyBoard board(testing::BoardBehaviour {.banner = "HELLO\r\n"});
    auto tmux = ShellPane("PAVO_COM1=" + board.device() + " sh -c 'echo $$ > " + pidFile + "; exec " + PAVO_PROGRAM +
                          " -wait 500 -br256000 -monitor " + path + "'; echo EXIT=$?; stty -a; sleep 60");
    ASSERT_TRUE(tmux.Started()) << tmux.StartError();
    ASSERT_TRUE(tmux.WaitForText("HELLO")) << tmux.Capture();
    ASSERT_TRUE(WaitsForAKey(tmux));
    if (unplug) {
      board.HangUp();
      ExpectTheTerminalAsItWas(tmux, "EXIT=1");
      EXPECT_NE(tmux.Capture().find("hung up during the monitor"), std::string::npos) << tmux.Capture();
    } else {
      TerminateAndExpectTheTerminalAsItWas(tmux, pidFile);
    }
  }
  unlink(pidFile.c_str());
}

}  // namespace
}  // namespace pavo
