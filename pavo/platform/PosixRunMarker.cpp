/*
 * Keeps a device's state in which file exists, not in its contents: Write removes the other mark
 * before making its own, and Read only tests for the names, so both need the same device string.
 */
#include "pavo/platform/PosixRunMarker.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>

namespace pavo {

std::string RunMarkerPath(const std::string& folder, unsigned userId, const std::string& device, TRunMark mark) {
  std::string name = device;
  for (char& c : name) {
    // A slash left in would name a subfolder; /dev/ttyS0 for user 1000 gives
    // pavo-1000-_dev_ttyS0.running.
    if (c == '/') c = '_';
  }
  return folder + "/pavo-" + std::to_string(userId) + "-" + name +
         (mark == TRunMark::Started ? ".started" : ".running");
}

std::string PosixRunMarker::PathFor(const std::string& device, TRunMark mark) {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  // An unset, empty or relative value falls back to /tmp.
  const std::string folder = runtime != nullptr && *runtime == '/' ? runtime : "/tmp";
  return RunMarkerPath(folder, unsigned(getuid()), device, mark);
}

TRunMark PosixRunMarker::Read(const std::string& device) {
  // Tested first, so an unfinished download wins if both files exist.
  if (access(PathFor(device, TRunMark::Downloading).c_str(), F_OK) == 0) return TRunMark::Downloading;
  if (access(PathFor(device, TRunMark::Started).c_str(), F_OK) == 0) return TRunMark::Started;
  return TRunMark::None;
}

void PosixRunMarker::Write(const std::string& device, TRunMark mark) {
  for (TRunMark kind : {TRunMark::Downloading, TRunMark::Started}) {
    // None equals neither kind, so it removes both files.
    if (kind != mark) unlink(PathFor(device, kind).c_str());
  }
  if (mark == TRunMark::None) return;
  // A mark that cannot be made only costs the hint of a later run.
  const int fd = open(PathFor(device, mark).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) close(fd);
}

}  // namespace pavo
