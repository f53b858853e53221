#include "vortan/listing/LogFileStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "vortan/objfile/HexAppendJoin.h"

namespace vortan {

namespace {

constexpr size_t kWriteThreshold = 64 * 1024;
constexpr off_t kEndOfTextWindow = 128;

// An old text file may end in the end-of-text mark; the new lines go in its place. False
// when the mark is there and cannot be cut: the lines would land behind it.
bool CutAtEndOfText(const std::string& name, int fd) {
  struct stat info {};
  if (::fstat(fd, &info) != 0) return false;
  if (!S_ISREG(info.st_mode) || info.st_size == 0) return true;
  const int reader = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (reader < 0) return true;  // a file that may be written but not read: no mark to be seen
  const off_t from = std::max<off_t>(0, info.st_size - kEndOfTextWindow);
  char tail[kEndOfTextWindow];
  const ssize_t got = ::pread(reader, tail, static_cast<size_t>(info.st_size - from), from);
  ::close(reader);
  if (got < 0) return false;
  const std::string_view text(tail, static_cast<size_t>(got));
  const size_t keep = EndOfTextCut(text);
  return keep >= text.size() || ::ftruncate(fd, from + static_cast<off_t>(keep)) == 0;
}

}  // namespace

LogFileStore::~LogFileStore() { Discard(); }

bool LogFileStore::Open(const std::string& name, bool append) {
  Discard();
  if (name.empty()) return false;
  const int flags = O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY | (append ? O_APPEND : O_TRUNC);
  const int fd = ::open(name.c_str(), flags, 0666);
  if (fd < 0) return false;
  // A terminal (/dev/tty, /dev/stdout) would get the lines written over the screen.
  if (::isatty(fd) || (append && !CutAtEndOfText(name, fd))) {
    ::close(fd);
    return false;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  fd_ = fd;
  return true;
}

bool LogFileStore::AddLine(std::string_view text) {
  buffer_.append(text);
  buffer_ += "\r\n";
  return buffer_.size() < kWriteThreshold || Flush();
}

bool LogFileStore::Flush() {
  if (fd_ < 0) return false;
  std::string_view rest = buffer_;
  while (!rest.empty()) {
    const ssize_t written = ::write(fd_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      buffer_.erase(0, buffer_.size() - rest.size());
      return false;
    }
    rest.remove_prefix(static_cast<size_t>(written));
  }
  buffer_.clear();
  return true;
}

bool LogFileStore::Close() {
  const bool flushed = Flush();
  const bool closed = fd_ >= 0 && ::close(fd_) == 0;
  fd_ = -1;
  buffer_.clear();
  return flushed && closed;
}

void LogFileStore::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  buffer_.clear();
}

}  // namespace vortan
