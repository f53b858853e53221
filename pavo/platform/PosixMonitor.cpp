#include "pavo/platform/PosixMonitor.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>

#include "pavo/platform/SignalRestore.h"

namespace pavo {

namespace {

using SteadyClock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// After the input's end (without -mtime) the answer to what was sent last is still shown:
// until the board is quiet this long, and no longer than the linger in all.
constexpr milliseconds kQuietAfterInput {200};
constexpr milliseconds kLongestLinger {1000};
// Typed or piped bytes not yet taken by the port; the input is not read beyond this, so
// that a long file sent at a slow rate does not fill the memory.
constexpr size_t kMostPendingForPort = 4096;
constexpr size_t kChunk = 4096;

bool IsHangUp(int error) { return error == EIO || error == ENXIO || error == ENODEV || error == EPIPE; }

// Writes all of it, waiting where the descriptor would block; 0 or the errno.
int WriteAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = write(fd, text.data(), text.size());
    if (n >= 0) {
      text.remove_prefix(size_t(n));
    } else if (errno == EAGAIN) {
      pollfd pfd {fd, POLLOUT, 0};
      poll(&pfd, 1, -1);
    } else if (errno != EINTR) {
      return errno;
    }
  }
  return 0;
}

// Key by key without echo while the monitor runs, where the input is a terminal: the
// terminal's line editing, echo and signal keys would otherwise keep the bytes from the
// board. Output processing stays, so that the board's line feeds start new lines.
class KeyByKeyInput {
 public:
  explicit KeyByKeyInput(int fd) : fd_(fd) {
    if (isatty(fd) != 1 || tcgetattr(fd, &saved_) != 0) return;
    KeepConsoleModeForSignals(fd, saved_);
    termios keys = saved_;
    keys.c_iflag &= ~(ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP | BRKINT | PARMRK);
    keys.c_lflag &= ~(ICANON | ECHO | ECHONL | ISIG | IEXTEN);
    keys.c_cc[VMIN] = 1;
    keys.c_cc[VTIME] = 0;
    active_ = tcsetattr(fd, TCSANOW, &keys) == 0;
    if (!active_) ForgetConsoleMode();
  }
  ~KeyByKeyInput() {
    if (!active_) return;
    tcsetattr(fd_, TCSANOW, &saved_);
    ForgetConsoleMode();
  }
  KeyByKeyInput(const KeyByKeyInput&) = delete;
  KeyByKeyInput& operator=(const KeyByKeyInput&) = delete;
  bool Active() const { return active_; }

 private:
  int fd_;
  termios saved_ {};
  bool active_ = false;
};

// The port does not block while the monitor runs: a board that stops taking bytes must not
// keep its own output from being shown.
class NonBlockingPort {
 public:
  explicit NonBlockingPort(int fd) : fd_(fd), flags_(fcntl(fd, F_GETFL)) {
    if (flags_ >= 0) fcntl(fd, F_SETFL, flags_ | O_NONBLOCK);
  }
  ~NonBlockingPort() {
    if (flags_ >= 0) fcntl(fd_, F_SETFL, flags_);
  }
  NonBlockingPort(const NonBlockingPort&) = delete;
  NonBlockingPort& operator=(const NonBlockingPort&) = delete;

 private:
  int fd_;
  int flags_;
};

int MsUntil(SteadyClock::time_point moment) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(moment - SteadyClock::now()).count();
  return left <= 0 ? 0 : int((left + 999) / 1000);
}

}  // namespace

TMonitorResult PosixMonitor::Run(const TMonitorOptions& options) {
  const int port = link_->Fd();
  if (port < 0) return {TMonitorEnd::PortFailed, EBADF};
  const KeyByKeyInput keys(inFd_);
  const NonBlockingPort nonBlocking(port);
  if (keys.Active() && !options.leaveNotice.empty()) WriteAll(errFd_, options.leaveNotice + "\n");
  auto show = [&](const uint8_t* bytes, size_t count) {
    return WriteAll(outFd_, options.show ? options.show(bytes, count) : std::string(bytes, bytes + count));
  };
  if (int error = show(options.firstBytes.data(), options.firstBytes.size()); error != 0) {
    return {TMonitorEnd::OutputFailed, error};
  }

  const auto begin = SteadyClock::now();
  const std::optional<SteadyClock::time_point> deadline =
      options.timeLimitMs == 0 ? std::nullopt : std::optional(begin + milliseconds(options.timeLimitMs));
  std::string toPort;
  bool inputOpen = true;
  std::optional<SteadyClock::time_point> lingerSince;
  SteadyClock::time_point lastHeard = begin;
  uint8_t buffer[kChunk];
  for (;;) {
    const auto now = SteadyClock::now();
    if (deadline && now >= *deadline) return {TMonitorEnd::TimeUp, 0};
    int waitMs = deadline ? MsUntil(*deadline) : -1;
    if (!inputOpen && toPort.empty() && !deadline) {
      if (!lingerSince) {
        // What was sent last is on the line before its answer is waited for.
        while (tcdrain(port) != 0 && errno == EINTR) {
        }
        lingerSince = lastHeard = SteadyClock::now();
      }
      const auto quietEnd = lastHeard + kQuietAfterInput;
      const auto lingerEnd = *lingerSince + kLongestLinger;
      const auto end = std::min(quietEnd, lingerEnd);
      if (SteadyClock::now() >= end) return {TMonitorEnd::InputEnd, 0};
      waitMs = MsUntil(end);
    }
    const bool readInput = inputOpen && toPort.size() < kMostPendingForPort;
    pollfd fds[2] = {{port, short(POLLIN | (toPort.empty() ? 0 : POLLOUT)), 0},
                     {readInput ? inFd_ : -1, POLLIN, 0}};
    if (poll(fds, 2, waitMs) < 0) {
      if (errno == EINTR) continue;
      return {TMonitorEnd::PortFailed, errno};
    }

    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR | POLLNVAL)) {
      const ssize_t n = read(port, buffer, sizeof buffer);
      if (n > 0) {
        lastHeard = SteadyClock::now();
        if (int error = show(buffer, size_t(n)); error != 0) return {TMonitorEnd::OutputFailed, error};
      } else if (n == 0) {
        return {TMonitorEnd::PortHungUp, EIO};
      } else if (errno != EAGAIN && errno != EINTR) {
        return {IsHangUp(errno) ? TMonitorEnd::PortHungUp : TMonitorEnd::PortFailed, errno};
      } else if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
        return {TMonitorEnd::PortHungUp, EIO};
      }
    }

    if (!toPort.empty() && (fds[0].revents & POLLOUT)) {
      const ssize_t n = write(port, toPort.data(), toPort.size());
      if (n > 0) {
        toPort.erase(0, size_t(n));
      } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
        return {IsHangUp(errno) ? TMonitorEnd::PortHungUp : TMonitorEnd::PortFailed, errno};
      }
    }

    if (readInput && (fds[1].revents & (POLLIN | POLLHUP | POLLERR))) {
      const ssize_t n = read(inFd_, buffer, sizeof buffer);
      if (n > 0) {
        const uint8_t* const first = buffer;
        const uint8_t* const end = buffer + n;
        const uint8_t* const leave = keys.Active() ? std::find(first, end, kLeaveMonitorKey) : end;
        toPort.append(first, leave);
        if (leave != end) {
          // What was typed before Ctrl-] still goes, as far as the port takes it now.
          [[maybe_unused]] const ssize_t written = write(port, toPort.data(), toPort.size());
          // The shell's prompt starts on a line of its own, wherever the board left the cursor.
          WriteAll(errFd_, "\n");
          return {TMonitorEnd::LeaveKey, 0};
        }
      } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
        inputOpen = false;
      }
    }
  }
}

}  // namespace pavo
