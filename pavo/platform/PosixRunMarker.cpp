#include "pavo/platform/PosixRunMarker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace pavo {

std::string RunMarkerPath(const std::string& folder, unsigned userId, const std::string& device) {
  std::string name = device;
  for (char& c : name) {
    if (c == '/') c = '_';
  }
  return folder + "/pavo-" + std::to_string(userId) + "-" + name + ".running";
}

std::string PosixRunMarker::PathFor(const std::string& device) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  const std::string folder = runtime != nullptr && *runtime == '/' ? runtime : "/tmp";
  return RunMarkerPath(folder, unsigned(getuid()), device);
}

bool PosixRunMarker::Present(const std::string& device) { return access(PathFor(device).c_str(), F_OK) == 0; }

void PosixRunMarker::Set(const std::string& device) {
  // A mark that cannot be made only costs the hint of a later run.
  const int fd = open(PathFor(device).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) close(fd);
}

void PosixRunMarker::Clear(const std::string& device) { unlink(PathFor(device).c_str()); }

}  // namespace pavo
