#include "pavo/platform/PosixFileReader.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pavo {

FileReadResult PosixFileReader::ReadWholeFile(const std::string& path, std::string& contents,
                                              std::string& reason) {
  contents.clear();
  reason.clear();
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    reason = std::strerror(errno);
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
