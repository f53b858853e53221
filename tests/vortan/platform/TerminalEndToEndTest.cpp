// The key layer and the terminal handling end to end: the real programs in a real terminal
// (tmux). The echo program shows every key byte the console delivers; the workbench itself
// shows that the keys act and that the terminal is given back on every way out.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TmuxSession.h"

namespace {

using namespace std::chrono_literals;
using testsupport::RunCommand;
using testsupport::TmuxOptions;
using testsupport::TmuxSession;

TmuxOptions Options(std::vector<std::string> command, int rows = 25) {
  TmuxOptions options;
  options.command = std::move(command);
  options.rows = rows;
  return options;
}

// Runs the program under a shell that reports its exit status and the terminal modes
// afterwards ("icanon echo" when they are restored, "-icanon -echo" when not).
std::vector<std::string> UnderShell(std::vector<std::string> command) {
  std::vector<std::string> wrapped = {
      "sh", "-c",
      "\"$0\" \"$@\"; echo \"exit=$?\"; stty -a | tr ' ;' '\\n\\n' | "
      "grep -x -e icanon -e -icanon -e echo -e -echo | tr '\\n' ' '; echo '<modes'; sleep 60"};
  wrapped.insert(wrapped.end(), command.begin(), command.end());
  return wrapped;
}

void ExpectTerminalGivenBack(TmuxSession& tmux, const std::string& exitLine) {
  ASSERT_TRUE(tmux.WaitForText("<modes")) << tmux.Capture();
  const std::string screen = tmux.Capture();
  EXPECT_NE(screen.find(exitLine), std::string::npos) << screen;
  EXPECT_NE(screen.find("icanon echo <modes"), std::string::npos) << screen;
  EXPECT_EQ(tmux.Format("#{alternate_on}"), "0");
  EXPECT_EQ(tmux.Format("#{cursor_flag}"), "1");
}

// ---------------------------------------------------------------- the echo program

class EchoProgram : public testing::Test {
 protected:
  // The echo row ends with the bytes of the last keys; every key sent is followed by "."
  // (2Eh), so each check sees exactly the bytes of its own key.
  std::string EchoRow() {
    std::string row = tmux_->CaptureLine(2);
    const size_t start = row.find("Bytes:");
    if (start == std::string::npos) return row;
    row = row.substr(start + 6, row.rfind("║") - start - 6);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    return row;
  }
  bool EchoEndsWith(const std::string& bytes) {
    const std::string wanted = " 2E" + bytes + " 2E";
    for (auto deadline = std::chrono::steady_clock::now() + 20s;
         std::chrono::steady_clock::now() < deadline;) {
      const std::string row = EchoRow();
      if (row.size() >= wanted.size() && row.compare(row.size() - wanted.size(), wanted.size(), wanted) == 0) {
        return true;
      }
      std::this_thread::sleep_for(25ms);
    }
    return false;
  }
  void Start(TmuxOptions options) {
    tmux_ = std::make_unique<TmuxSession>(std::move(options));
    ASSERT_TRUE(tmux_->Started()) << tmux_->StartError();
    ASSERT_TRUE(tmux_->WaitForText("Bytes:"));
    tmux_->SendText(".");
    ASSERT_TRUE(tmux_->WaitForText("Bytes: 2E"));
  }
  std::unique_ptr<TmuxSession> tmux_;
};

struct KeyCase {
  const char* what;
  std::vector<std::string> tmuxKeys;  // by tmux name; empty: `raw` instead
  std::string raw;
  std::string bytes;  // what the program reads, in hex
};

TEST_F(EchoProgram, ReadsEveryKeyAsTheTerminalSendsIt) {
  Start(Options({TERMINAL_ECHO_PROGRAM}));
  const std::vector<KeyCase> cases = {
      {"F1", {"F1"}, "", " 00 3B"}, {"F2", {"F2"}, "", " 00 3C"}, {"F3", {"F3"}, "", " 00 3D"},
      {"F4", {"F4"}, "", " 00 3E"}, {"F5", {"F5"}, "", " 00 3F"}, {"F6", {"F6"}, "", " 00 40"},
      {"F7", {"F7"}, "", " 00 41"}, {"F8", {"F8"}, "", " 00 42"}, {"F9", {"F9"}, "", " 00 43"},
      {"F10", {"F10"}, "", " 00 44"}, {"Home", {"Home"}, "", " 00 47"}, {"Up", {"Up"}, "", " 00 48"},
      {"PgUp", {"PPage"}, "", " 00 49"}, {"Left", {"Left"}, "", " 00 4B"},
      {"Right", {"Right"}, "", " 00 4D"}, {"End", {"End"}, "", " 00 4F"},
      {"Down", {"Down"}, "", " 00 50"}, {"PgDn", {"NPage"}, "", " 00 51"},
      {"Ins", {"IC"}, "", " 00 52"}, {"Del", {"DC"}, "", " 00 53"},
      {"Alt+1", {"M-1"}, "", " 00 3B"}, {"Alt+3", {"M-3"}, "", " 00 3D"},
      {"Alt+0", {"M-0"}, "", " 00 44"}, {"Backspace", {"BSpace"}, "", " 08"},
      {"Enter", {"Enter"}, "", " 0D"}, {"Tab", {"Tab"}, "", " 09"},
      {"Ctrl-C", {"C-c"}, "", " 03"}, {"Ctrl-S", {"C-s"}, "", " 13"},
      {"Ctrl-Z", {"C-z"}, "", " 1A"}, {"Esc", {"Escape"}, "", " 1B"},
      {"F11", {"F11"}, "", ""}, {"F12", {"F12"}, "", ""}, {"Ctrl+Up", {"C-Up"}, "", ""},
      {"Shift+F5", {"S-F5"}, "", ""}, {"Alt+x", {"M-x"}, "", ""},
      // Other terminals, byte for byte.
      {"Linux F1", {}, "\x1b[[A", " 00 3B"}, {"rxvt F1", {}, "\x1b[11~", " 00 3B"},
      {"rxvt Home", {}, "\x1b[7~", " 00 47"}, {"xterm Home", {}, "\x1b[H", " 00 47"},
      {"application End", {}, "\x1bOF", " 00 4F"}, {"application Up", {}, "\x1bOA", " 00 48"},
      {"Backspace 7Fh", {}, "\x7f", " 08"}, {"Backspace 08h", {}, "\x08", " 08"},
      {"LF", {}, "\n", " 0D"}, {"keypad Enter", {}, "\x1bOM", " 0D"},
      {"NUL", {}, std::string(1, '\0'), ""}, {"e acute", {}, "\xc3\xa9", " 82"},
      {"euro", {}, "\xe2\x82\xac", ""}, {"SGR mouse", {}, "\x1b[<0;5;5M", ""},
      {"focus", {}, "\x1b[I", ""}, {"paste", {}, "\x1b[200~hi\x1b[201~", " 68 69"},
  };
  for (const KeyCase& key : cases) {
    SCOPED_TRACE(key.what);
    if (key.tmuxKeys.empty()) {
      tmux_->SendBytes(key.raw);
    } else {
      tmux_->SendKeys(key.tmuxKeys);
    }
    // A lone Esc needs its escape delay to pass before the next key, or the two would be
    // one Alt key: wait until the program has read it.
    if (!key.bytes.empty()) {
      ASSERT_TRUE(tmux_->WaitForText(std::string("2E") + key.bytes, 5s)) << EchoRow();
    }
    tmux_->SendText(".");
    ASSERT_TRUE(EchoEndsWith(key.bytes)) << EchoRow();
  }
  EXPECT_FALSE(tmux_->Exited());
  tmux_->SendText("Q");
  EXPECT_EQ(tmux_->WaitForExit(), 0);
}

TEST_F(EchoProgram, ShowsCodePage437AsUnicodeAndTheColours) {
  Start(Options({TERMINAL_ECHO_PROGRAM}));
  const std::string screen = tmux_->Capture();
  EXPECT_NE(screen.find("╔════"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Glyphs: ░▒▓█ ↑↓ éÜß °"), std::string::npos) << screen;
  const std::string colours = tmux_->Capture(true);
  EXPECT_NE(colours.find("44m"), std::string::npos) << "blue background";
  EXPECT_NE(colours.find("47m highlighted"), std::string::npos) << colours;
}

TEST_F(EchoProgram, WithoutColoursHighlightsInReverseVideo) {
  TmuxOptions options = Options({TERMINAL_ECHO_PROGRAM});
  options.environment["NO_COLOR"] = "1";
  options.unsetEnvironment = {"LC_ALL"};
  Start(options);
  const std::string colours = tmux_->Capture(true);
  EXPECT_EQ(colours.find("44m"), std::string::npos) << colours;
  const size_t highlighted = colours.find(" highlighted ");
  ASSERT_NE(highlighted, std::string::npos);
  const size_t reverse = colours.rfind("7m", highlighted);
  EXPECT_NE(reverse, std::string::npos);
  EXPECT_EQ(colours.find('\n', reverse), colours.find('\n', highlighted)) << "reverse on that row";
}

TEST_F(EchoProgram, WithoutUtf8DrawsFramesWithLineDrawingAndTheRestInAscii) {
  TmuxOptions options = Options({TERMINAL_ECHO_PROGRAM});
  options.environment["LANG"] = "C";
  Start(options);
  // tmux keeps line drawing characters as the VT100 letters in the alternate character
  // set, which is switched on with SO (0Eh).
  EXPECT_NE(tmux_->Capture(true).find("\x0elqqqq"), std::string::npos) << tmux_->Capture(true);
  EXPECT_NE(tmux_->Capture().find("Glyphs: haa0 -. eUB f"), std::string::npos) << tmux_->Capture();
}

TEST_F(EchoProgram, ShowsAShortMessageAndRingsTheBell) {
  Start(Options({TERMINAL_ECHO_PROGRAM}));
  const size_t before = tmux_->OutputSize();
  tmux_->SendText("B");
  tmux_->SendText("M");
  EXPECT_TRUE(tmux_->WaitForOutput("Invalid Input", before));
  EXPECT_TRUE(tmux_->WaitForTextGone("Invalid Input"));
  EXPECT_NE(tmux_->Output().find('\a', before), std::string::npos);
}

TEST_F(EchoProgram, TakesTheTallScreenTheTerminalHasRoomFor) {
  for (const auto& [terminalRows, screenRows] : {std::pair{50, 50}, {49, 43}, {42, 25}}) {
    SCOPED_TRACE(terminalRows);
    Start(Options({TERMINAL_ECHO_PROGRAM, "/43"}, terminalRows));
    EXPECT_TRUE(tmux_->WaitForText("Rows " + std::to_string(screenRows)));
    EXPECT_EQ(tmux_->CaptureLine(screenRows - 1).substr(0, 3), "╚");
  }
}

TEST_F(EchoProgram, GivesTheTerminalBackAfterACrash) {
  Start(Options(UnderShell({TERMINAL_ECHO_PROGRAM})));
  tmux_->SendText("A");
  ExpectTerminalGivenBack(*tmux_, "exit=134");
}

// ---------------------------------------------------------------- the workbench

class Workbench : public testing::Test {
 protected:
  void SetUp() override {
    directory_ = std::filesystem::temp_directory_path() /
                 ("vortan-term-" + std::to_string(getpid()) + "-" +
                  testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  void Start(std::vector<std::string> command, int rows = 25) {
    TmuxOptions options = Options(std::move(command), rows);
    options.workingDirectory = directory_.string();
    tmux_ = std::make_unique<TmuxSession>(std::move(options));
    ASSERT_TRUE(tmux_->Started()) << tmux_->StartError();
  }
  // From the title screen on to the main screen.
  void ToMainScreen() {
    ASSERT_TRUE(tmux_->WaitForText("Press Key")) << tmux_->Capture();
    tmux_->SendKeys({"Enter"});
    ASSERT_TRUE(tmux_->WaitForText("Main-Menu")) << tmux_->Capture();
    ASSERT_TRUE(tmux_->WaitForText("Select Base Function")) << tmux_->Capture();
  }

  std::filesystem::path directory_;
  std::unique_ptr<TmuxSession> tmux_;
};

TEST_F(Workbench, AltDigitsActAsFunctionKeys) {
  Start({VORTAN_PROGRAM});
  ToMainScreen();
  tmux_->SendKeys({"M-3"});
  EXPECT_TRUE(tmux_->WaitForText("Select MCU - Type")) << tmux_->Capture();
}

TEST_F(Workbench, BackspaceFromTheTerminalEditsTheLine) {
  Start({VORTAN_PROGRAM});
  ToMainScreen();
  tmux_->SendKeys({"F1"});
  tmux_->SendText("H");
  tmux_->SendText("abX");
  ASSERT_TRUE(tmux_->WaitForText("HEX-Filename : abX")) << tmux_->Capture();
  tmux_->SendBytes("\x7f");  // what most terminals send for Backspace
  ASSERT_TRUE(tmux_->WaitForTextGone("abX")) << tmux_->Capture();
  EXPECT_NE(tmux_->Capture().find("HEX-Filename : ab "), std::string::npos) << tmux_->Capture();
}

TEST_F(Workbench, KeysThatAreNoWorkbenchKeysDoNotEndIt) {
  Start({VORTAN_PROGRAM});
  ToMainScreen();
  tmux_->SendKeys({"F12"});
  tmux_->SendKeys({"F11"});
  tmux_->SendKeys({"C-c"});
  tmux_->SendKeys({"C-s"});
  tmux_->SendKeys({"M-x"});
  // The keys queued behind the first "Invalid Input" keep the message on the screen until
  // the last of them is done; only then is it gone.
  ASSERT_TRUE(tmux_->WaitForText("Invalid Input")) << tmux_->Capture();
  ASSERT_TRUE(tmux_->WaitForTextGone("Invalid Input")) << tmux_->Capture();
  const size_t before = tmux_->OutputSize();
  tmux_->SendKeys({"X"});  // still reading keys, and not frozen by Ctrl-S
  EXPECT_TRUE(tmux_->WaitForOutput("Invalid Input", before));
  EXPECT_FALSE(tmux_->Exited());
  EXPECT_TRUE(tmux_->WaitForTextGone("Invalid Input"));
  tmux_->SendKeys({"Escape"});
  EXPECT_EQ(tmux_->WaitForExit(), 0);
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
}

TEST_F(Workbench, GivesTheTerminalBackWhenEnded) {
  for (const auto& [signal, name] : {std::pair{SIGTERM, "TERM"}, {SIGHUP, "HUP"}, {SIGINT, "INT"}}) {
    SCOPED_TRACE(name);
    Start(UnderShell({VORTAN_PROGRAM}));
    ToMainScreen();
    const int pid = tmux_->ChildPid();
    ASSERT_GT(pid, 0);
    kill(pid, signal);
    ExpectTerminalGivenBack(*tmux_, "exit=" + std::to_string(128 + signal));
  }
}

TEST_F(Workbench, GivesTheTerminalBackAfterEsc) {
  Start(UnderShell({VORTAN_PROGRAM}));
  ToMainScreen();
  tmux_->SendKeys({"Escape"});
  ExpectTerminalGivenBack(*tmux_, "exit=0");
}

TEST_F(Workbench, WaitsForALargerTerminalAndRedrawsAfterAResize) {
  Start({VORTAN_PROGRAM}, 24);
  ASSERT_TRUE(tmux_->WaitForText("Terminal too small: 80x25 needed, 80x24 here")) << tmux_->Capture();
  tmux_->Resize(80, 25);
  ToMainScreen();
  tmux_->Resize(80, 24);
  ASSERT_TRUE(tmux_->WaitForText("Terminal too small")) << tmux_->Capture();
  tmux_->SendKeys({"Escape"});  // ignored while the notice is shown
  tmux_->Resize(100, 30);
  ASSERT_TRUE(tmux_->WaitForText("Main-Menu")) << tmux_->Capture();
  EXPECT_EQ(tmux_->CaptureLine(0).substr(0, 3), "╔");
  EXPECT_NE(tmux_->Capture().find("Select Base Function"), std::string::npos);
  EXPECT_FALSE(tmux_->Exited());
  tmux_->SendKeys({"Escape"});
  EXPECT_EQ(tmux_->WaitForExit(), 0);
}

// Down to 20 x 3 the notice says in full what is needed and how to leave.
TEST_F(Workbench, TheTooSmallNoticeFitsSmallWindows) {
  Start({VORTAN_PROGRAM}, 24);
  ASSERT_TRUE(tmux_->WaitForText("Terminal too small")) << tmux_->Capture();
  const struct {
    int columns, rows;
    std::vector<std::string> lines;
  } cases[] = {
      {20, 5, {"Terminal too small:", "80x25 needed, 20x5", "here - enlarge it", "(Ctrl-C quits)"}},
      {20, 3, {"Terminal too small:", "80x25 needed, 20x3", "here (Ctrl-C quits)"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    tmux_->Resize(c.columns, c.rows);
    ASSERT_TRUE(tmux_->WaitForText(c.lines.back())) << tmux_->Capture();
    for (size_t row = 0; row < c.lines.size(); ++row) {
      std::string line = tmux_->CaptureLine(static_cast<int>(row));
      line.erase(line.find_last_not_of(' ') + 1);
      EXPECT_EQ(line, c.lines[row]);
    }
  }
  tmux_->SendKeys({"C-c"});
  EXPECT_TRUE(tmux_->WaitForExit().has_value()) << "Ctrl-C ends the program";
}

TEST_F(Workbench, RefusesToStartWithoutATerminal) {
  Start({"sh", "-c", "\"$0\" < /dev/null; echo \"exit=$?\"; sleep 60", VORTAN_PROGRAM});
  ASSERT_TRUE(tmux_->WaitForText("exit=")) << tmux_->Capture();
  const std::string screen = tmux_->Capture();
  EXPECT_NE(screen.find("must be a terminal"), std::string::npos) << screen;
  EXPECT_EQ(screen.find("exit=0"), std::string::npos) << screen;
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
}

// A terminal that cannot place the cursor could show nothing of the full screen.
TEST_F(Workbench, RefusesATerminalWithoutCursorAddressing) {
  TmuxOptions options = Options(UnderShell({VORTAN_PROGRAM}));
  options.term = "dumb";
  options.workingDirectory = directory_.string();
  tmux_ = std::make_unique<TmuxSession>(std::move(options));
  ASSERT_TRUE(tmux_->Started()) << tmux_->StartError();
  ASSERT_TRUE(tmux_->WaitForText("<modes")) << tmux_->Capture();
  const std::string screen = tmux_->Capture();
  EXPECT_NE(screen.find("vortan: the terminal type 'dumb' has no cursor addressing"), std::string::npos) << screen;
  EXPECT_NE(screen.find("exit=1"), std::string::npos) << screen;
  EXPECT_NE(screen.find("icanon echo <modes"), std::string::npos) << screen;
  EXPECT_EQ(tmux_->Format("#{alternate_on}"), "0");
}

// ---------------------------------------------------------------- a hang-up during the start

using Clock = std::chrono::steady_clock;
using Microseconds = std::chrono::microseconds;

struct HangUpRun {
  std::string end = "no terminal";  // "restored", "modes left raw" or "not ended by the signal"
  Microseconds titleShown{-1};      // when the title screen had reached the terminal (before the signal)
};

// The workbench on a pseudo-terminal of its own, hung up `delay` after its start (without a
// delay: as soon as its title screen has reached the terminal). As under a shell, the
// terminal's session leader is another process, which looks at the modes once the program
// has ended (the end of the session would reset them).
HangUpRun StartAndHangUp(std::optional<Microseconds> delay) {
  HangUpRun run;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  int pidPipe[2];
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || pipe2(pidPipe, O_CLOEXEC) != 0) return run;
  const std::string slaveName = ptsname(master);
  const winsize size = {25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &size);
  const pid_t leader = fork();
  if (leader == 0) {
    setsid();
    const int terminal = open(slaveName.c_str(), O_RDWR);  // the controlling terminal
    const pid_t program = fork();
    if (program == 0) {
      for (int fd = 0; fd <= 2; ++fd) dup2(terminal, fd);
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      execl(VORTAN_PROGRAM, VORTAN_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    if (write(pidPipe[1], &program, sizeof program) != sizeof program) _exit(3);
    int status = 0;
    waitpid(program, &status, 0);
    termios modes{};
    if (tcgetattr(terminal, &modes) != 0) _exit(3);
    if (!WIFSIGNALED(status) || WTERMSIG(status) != SIGHUP) _exit(2);
    _exit((modes.c_lflag & (ICANON | ECHO)) == (ICANON | ECHO) ? 0 : 1);
  }
  close(pidPipe[1]);
  pid_t program = -1;
  const bool known = read(pidPipe[0], &program, sizeof program) == sizeof program;
  close(pidPipe[0]);
  // The program's output is read all the time, so that it never waits for the terminal.
  std::string output;
  const auto drain = [&](Microseconds wait) {
    pollfd watch = {master, POLLIN, 0};
    timespec timeout = {static_cast<time_t>(wait.count() / 1000000), static_cast<long>(wait.count() % 1000000) * 1000};
    char buffer[4096];
    while (ppoll(&watch, 1, &timeout, nullptr) > 0 && (watch.revents & POLLIN) != 0) {
      const ssize_t got = read(master, buffer, sizeof buffer);
      if (got <= 0) break;
      output.append(buffer, static_cast<size_t>(got));
      timeout = {0, 0};
    }
  };
  const Clock::time_point start = Clock::now();
  const Clock::time_point signalAt = start + delay.value_or(20s);
  for (auto now = start; known && now < signalAt; now = Clock::now()) {
    drain(std::chrono::duration_cast<Microseconds>(signalAt - now) + 1us);
    if (run.titleShown < 0us && output.find("Press Key") != std::string::npos) {
      run.titleShown = std::chrono::duration_cast<Microseconds>(Clock::now() - start);
      if (!delay) break;
    }
  }
  if (known) kill(program, SIGHUP);
  int status = 0;
  for (auto until = Clock::now() + 20s; Clock::now() < until;) {
    if (waitpid(leader, &status, WNOHANG) == leader) break;
    drain(10ms);
  }
  close(master);
  if (WIFEXITED(status) && WEXITSTATUS(status) <= 2) {
    run.end = std::array{"restored", "modes left raw", "not ended by the signal"}[WEXITSTATUS(status)];
  }
  return run;
}

// A hang-up at any moment of the start, from the first instant to beyond the title screen
// in 120 steps: each time the program ends, and the terminal is as it was before.
TEST(WorkbenchStart, GivesTheTerminalBackWhenHungUpAtAnyMomentOfItsStart) {
  const HangUpRun title = StartAndHangUp(std::nullopt);
  ASSERT_EQ(title.end, "restored");
  ASSERT_GT(title.titleShown, 0us) << "the title screen never came";
  const Microseconds step = title.titleShown / 100;
  for (int i = 0; i < 120; ++i) {
    SCOPED_TRACE(std::to_string((step * i).count()) + " us");
    ASSERT_EQ(StartAndHangUp(step * i).end, "restored");
  }
}

TEST(WorkbenchCommandLine, HelpAndVersionNeedNoTerminal) {
  const auto version = RunCommand({VORTAN_PROGRAM, "--version"});
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.output, "vortan V3.0\n");
  const auto help = RunCommand({VORTAN_PROGRAM, "--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.output.find("/43"), std::string::npos) << help.output;
}

}  // namespace
