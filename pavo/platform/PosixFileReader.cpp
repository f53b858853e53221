#include "pavo/platform/PosixFileReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pavo {

FileReadResult PosixFileReader::ReadWholeFile(const std::string& path, std::string& contents,
                                              std::string& reason) {
  contents.clear();
  reason.clear();
  // Not blocking, so that opening a FIFO with no writer returns at once.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    reason = std::strerror(errno);
    return FileReadResult::CannotOpen;
  }
  // A terminal, a FIFO or a device would be read until someone types an end of file, or
  // forever; only a regular file has an end.
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = "not a regular file";
    close(fd);
    return FileReadResult::CannotOpen;
  }
  char chunk[65536];
  FileReadResult result = FileReadResult::Ok;
  for (;;) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n < 0) {
      if (errno == EINTR) continue;
      reason = std::strerror(errno);
      result = FileReadResult::CannotRead;
      break;
    }
    if (n == 0) break;
    if (contents.size() + size_t(n) > kMaxHexFileBytes) {
      reason = std::strerror(EFBIG);
      result = FileReadResult::CannotRead;
      break;
    }
    contents.append(chunk, size_t(n));
  }
  close(fd);
  if (result != FileReadResult::Ok) contents.clear();
  return result;
}

}  // namespace pavo
