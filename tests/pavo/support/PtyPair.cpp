/*
 * Opens a pseudo-terminal pair, with the slave already raw, and moves bytes over a descriptor.
 * WriteAllTo goes on until all bytes are out or a real error comes; ReadFrom stops at the count,
 * the deadline or an error, and returns what it has by then.
 */
#include "PtyPair.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <stdexcept>

namespace pavo::testing {

PtyPair::PtyPair() {
  master_ = posix_openpt(O_RDWR | O_NOCTTY);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  slavePath_ = ptsname(master_);
  slaveKeeper_ = open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Raw from the start, so nothing the far end sends is echoed before pavo sets the line.
  termios tio {};
  tcgetattr(slaveKeeper_, &tio);
  cfmakeraw(&tio);
  tcsetattr(slaveKeeper_, TCSANOW, &tio);
}

PtyPair::~PtyPair() {
  if (slaveKeeper_ >= 0) close(slaveKeeper_);
  if (master_ >= 0) close(master_);
}

void PtyPair::CloseMaster() {
  if (master_ >= 0) close(master_);
  // The destructor tests for this, so it does not close a number that may by then belong to
  // another open file.
  master_ = -1;
}

bool WriteAllTo(int fd, const void* data, size_t count) {
  const char* bytes = static_cast<const char*>(data);
  while (count > 0) {
    ssize_t n = write(fd, bytes, count);
    if (n < 0) {
      if (errno == EINTR) continue;
      // A full buffer is waited on for up to 100 ms at a time, then the write is tried again.
      if (errno == EAGAIN) {
        pollfd pfd {fd, POLLOUT, 0};
        poll(&pfd, 1, 100);
        continue;
      }
      return false;
    }
    bytes += n;
    count -= size_t(n);
  }
  return true;
}

std::string ReadFrom(int fd, size_t count, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string got;
  while (got.size() < count) {
    int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
    if (left <= 0) break;
    pollfd pfd {fd, POLLIN, 0};
    // A timeout or an interrupted poll goes back to the deadline check, which alone ends the wait.
    if (poll(&pfd, 1, left) <= 0) continue;
    char buffer[4096];
    // Capped at what is still wanted, so later bytes stay for the next call.
    ssize_t n = read(fd, buffer, std::min(sizeof buffer, count - got.size()));
    if (n > 0) got.append(buffer, size_t(n));
    else if (n < 0 && errno != EINTR && errno != EAGAIN) break;
  }
  return got;
}

}  // namespace pavo::testing
