#include "pavo/platform/TerminalConsole.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "pavo/platform/InterruptSignal.h"
#include "pavo/platform/SignalRestore.h"

namespace pavo {

namespace {

void WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = write(fd, text.data(), text.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return;  // a closed screen is no reason to stop the download
    }
    text.remove_prefix(size_t(n));
  }
}

// An arrow or function key arrives as several bytes; those that follow within the escape
// delay belong to the same key. $ESCDELAY sets the delay as it does for curses programs.
int KeyTailDelayMs() {
  constexpr int kDefaultMs = 25;
  constexpr int kLongestMs = 10000;
  const char* variable = std::getenv("ESCDELAY");
  if (variable == nullptr || *variable == '\0') return kDefaultMs;
  char* end = nullptr;
  const long value = std::strtol(variable, &end, 10);
  if (*end != '\0' || value < 0 || value > kLongestMs) return kDefaultMs;
  return int(value);
}

// Reads and drops whatever arrives within the escape delay after the last byte, so that
// the rest of a key is not left for the shell.
void DropRestOfKey() {
  const int delayMs = KeyTailDelayMs();
  for (;;) {
    pollfd pfd {STDIN_FILENO, POLLIN, 0};
    const int ready = poll(&pfd, 1, delayMs);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || !(pfd.revents & POLLIN)) return;
    char tail[64];
    if (read(STDIN_FILENO, tail, sizeof tail) <= 0) return;
  }
}

// Said before every key wait on a terminal: a cleared screen that only waits looks hung.
constexpr std::string_view kKeyHint = "pavo: press a key to end";

// Redrawing the progress line more often than this only costs time on slow terminals.
constexpr uint64_t kProgressIntervalMs = 100;

}  // namespace

TerminalConsole::TerminalConsole(Clock& clock)
    : clock_(&clock),
      outIsTerminal_(isatty(STDOUT_FILENO) == 1),
      inIsTerminal_(isatty(STDIN_FILENO) == 1),
      errIsTerminal_(isatty(STDERR_FILENO) == 1) {}

void TerminalConsole::Print(std::string_view text) {
  EraseProgress();
  WriteAll(STDOUT_FILENO, text);
}

void TerminalConsole::ErrorLine(std::string_view text) {
  EraseProgress();
  std::string line(text);
  line += '\n';
  WriteAll(STDERR_FILENO, line);
}

void TerminalConsole::ClearScreen() {
  EraseProgress();
  if (ClearsScreen()) WriteAll(STDOUT_FILENO, "\033[H\033[2J");
}

void TerminalConsole::CatchInterrupt(bool catching) { pavo::CatchInterrupt(catching); }

bool TerminalConsole::Interrupted() { return InterruptRequested(); }

void TerminalConsole::WaitForKey() {
  EraseProgress();
  if (!inIsTerminal_ || batch_) return;
  termios saved {};
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  // A terminating signal during the wait must not leave the terminal without echo.
  KeepConsoleModeForSignals(STDIN_FILENO, saved);
  termios keyMode = saved;
  // Ctrl-C is a key like any other here: as a signal it would end the program with the
  // terminal still in this mode.
  keyMode.c_lflag &= ~(ICANON | ECHO | ISIG);
  keyMode.c_cc[VMIN] = 1;
  keyMode.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &keyMode);
  // On a terminal the hint goes again once the key came, leaving the screen as it was.
  if (errIsTerminal_) {
    WriteAll(STDERR_FILENO, kKeyHint);
  } else {
    ErrorLine(kKeyHint);
  }
  char key;
  while (read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  DropRestOfKey();
  if (errIsTerminal_) WriteAll(STDERR_FILENO, "\r\033[K");
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  ForgetConsoleMode();
}

void TerminalConsole::ShowProgress(std::string_view line) {
  if (!errIsTerminal_) return;
  const uint64_t now = clock_->NowMs();
  if (progressShown_ && now - lastProgressMs_ < kProgressIntervalMs) return;
  lastProgressMs_ = now;
  std::string text = "\r";
  text += line;
  text += "\033[K";
  WriteAll(STDERR_FILENO, text);
  progressShown_ = true;
}

int TerminalConsole::SetProgressDescriptor(int fd) {
  const int flags = fcntl(fd, F_GETFL);
  if (flags < 0) return errno;
  if ((flags & O_ACCMODE) == O_RDONLY) return EBADF;
  progressFd_ = fd;
  return 0;
}

void TerminalConsole::ProgressLine(std::string_view line) {
  if (progressFd_ < 0) return;
  std::string text(line);
  text += '\n';
  WriteAll(progressFd_, text);
}

void TerminalConsole::EraseProgress() {
  if (!progressShown_) return;
  WriteAll(STDERR_FILENO, "\r\033[K");
  progressShown_ = false;
}

}  // namespace pavo
