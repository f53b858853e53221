// The process-level parts of the terminal console, each in a child process so that the
// test's own descriptors and terminal stay as they are.
#include "vortan/platform/TerminalConsole.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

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

}  // namespace
}  // namespace vortan
