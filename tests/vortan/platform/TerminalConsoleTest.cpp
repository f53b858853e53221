// The process-level parts of the terminal console, each in a child process so that the
// test's own descriptors and terminal stay as they are.
#include "vortan/platform/TerminalConsole.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "vortan/platform/ScreenBuffer.h"

namespace vortan {
namespace {

// Runs `body` in a child; its return value is the child's exit code.
int InChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(ReopenClosedStandardDescriptors, PutsDevNullWhereADescriptorWasClosed) {
  EXPECT_EQ(InChild([] {
              close(0);
              close(2);
              ReopenClosedStandardDescriptors();
              if (fcntl(0, F_GETFL) == -1 || fcntl(2, F_GETFL) == -1) return 1;
              if ((fcntl(0, F_GETFL) & O_ACCMODE) != O_RDONLY) return 2;
              if ((fcntl(2, F_GETFL) & O_ACCMODE) != O_WRONLY) return 3;
              const int next = open("/dev/null", O_RDONLY);  // a file opened later gets fd 3 or up
              return next >= 3 ? 0 : 4;
            }),
            0);
}

TEST(ReopenClosedStandardDescriptors, LeavesOpenDescriptorsAlone) {
  EXPECT_EQ(InChild([] {
              int pipeFds[2] = {-1, -1};
              if (pipe(pipeFds) != 0 || dup2(pipeFds[1], 1) != 1) return 1;
              ReopenClosedStandardDescriptors();
              if (write(1, "x", 1) != 1) return 2;
              char ch = 0;
              return read(pipeFds[0], &ch, 1) == 1 && ch == 'x' ? 0 : 3;
            }),
            0);
}

TEST(TerminalConsole, RefusesToOpenWithoutATerminalAndTouchesNothing) {
  EXPECT_EQ(InChild([] {
              const int null = open("/dev/null", O_RDWR);
              dup2(null, 0);
              dup2(null, 1);
              TerminalConsole console;
              std::string error;
              if (console.Open(error)) return 1;
              if (error.find("must be a terminal") == std::string::npos) return 2;
              if (console.IsOpen()) return 3;
              console.Close();  // harmless when never opened
              return 0;
            }),
            0);
}

TEST(TerminalConsole, RefusesAnUnknownTerminalType) {
  EXPECT_EQ(InChild([] {
              const int master = posix_openpt(O_RDWR | O_NOCTTY);
              if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return 1;
              FILE* terminal = fopen(ptsname(master), "r+");
              if (terminal == nullptr) return 2;
              TerminalConsole console;
              std::string error;
              if (console.OpenOn(terminal, terminal, "no-such-terminal-type", error)) return 3;
              return error.find("no-such-terminal-type") != std::string::npos ? 0 : 4;
            }),
            0);
}

// A hang-up while the console closes: the terminal does not read its output (a stopped
// terminal, a slow link), so the close waits in its last writes; the hang-up comes then. The
// program must end by the signal with the terminal's modes given back, not left raw.
TEST(TerminalConsole, AHangUpWhileClosingWaitsUntilTheTerminalIsGivenBack) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  const std::string slaveName = ptsname(master);
  const winsize size = {25, 80, 0, 0};
  ioctl(master, TIOCSWINSZ, &size);
  const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);  // to look at the modes afterwards
  ASSERT_GE(slave, 0);
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);

  const pid_t program = fork();
  if (program == 0) {
    for (int fd = 0; fd <= 1; ++fd) dup2(slave, fd);
    setenv("TERM", "xterm-256color", 1);
    setenv("LANG", "C.UTF-8", 1);
    TerminalConsole console;
    std::string error;
    if (!console.Open(error)) _exit(10);
    ScreenBuffer screen;
    for (size_t i = 0; i < screen.cells.size(); ++i) screen.cells[i] = {static_cast<uint8_t>('A' + i % 26), 0x1F};
    console.Present(screen);
    // Fill the terminal's output queue, so that the close has to wait for the reader.
    const int filler = open(slaveName.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY);
    const char junk[256] = {};
    while (write(filler, junk, sizeof junk) > 0) {
    }
    if (write(ready[1], "c", 1) != 1) _exit(11);
    console.Close();
    pause();  // the hang-up ends the program
    _exit(12);
  }
  char byte = 0;
  ASSERT_EQ(read(ready[0], &byte, 1), 1);
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the close is waiting now
  kill(program, SIGHUP);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  // Now read the terminal, so that the close can go on.
  int status = 0;
  for (auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       std::chrono::steady_clock::now() < until;) {
    if (waitpid(program, &status, WNOHANG) == program) break;
    pollfd watch = {master, POLLIN, 0};
    char buffer[4096];
    if (poll(&watch, 1, 10) > 0 && read(master, buffer, sizeof buffer) < 0) break;
  }
  termios modes{};
  ASSERT_EQ(tcgetattr(slave, &modes), 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGHUP) << "status " << status;
  EXPECT_EQ(modes.c_lflag & (ICANON | ECHO), static_cast<tcflag_t>(ICANON | ECHO)) << "the modes were left raw";
  close(slave);
  close(master);
  close(ready[0]);
  close(ready[1]);
}

}  // namespace
}  // namespace vortan
