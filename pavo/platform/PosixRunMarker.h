#pragma once
// The run marks as empty files in $XDG_RUNTIME_DIR (or /tmp), one per user and device:
// "pavo-UID-DEVICE.running" while a download is under way, ".started" once the loader took
// the start command. Gone after a reboot, like the state of the board they stand for.
#include <string>

#include "pavo/platform/RunMarker.h"

namespace pavo {

// The file that marks the device, for a runtime folder and a user id.
std::string RunMarkerPath(const std::string& folder, unsigned userId, const std::string& device,
                          TRunMark mark = TRunMark::Downloading);

class PosixRunMarker : public RunMarker {
 public:
  TRunMark Read(const std::string& device) override;
  void Write(const std::string& device, TRunMark mark) override;

 private:
  static std::string PathFor(const std::string& device, TRunMark mark);
};

}  // namespace pavo
