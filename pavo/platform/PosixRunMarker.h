#pragma once
// The run marks as empty files in $XDG_RUNTIME_DIR (or /tmp), one per user and device:
// gone after a reboot, like the state of the board they stand for.
#include <string>

#include "pavo/platform/RunMarker.h"

namespace pavo {

// The file that marks the device, for a runtime folder and a user id.
std::string RunMarkerPath(const std::string& folder, unsigned userId, const std::string& device);

class PosixRunMarker : public RunMarker {
 public:
  bool Present(const std::string& device) override;
  void Set(const std::string& device) override;
  void Clear(const std::string& device) override;

 private:
  static std::string PathFor(const std::string& device);
};

}  // namespace pavo
