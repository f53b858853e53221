#pragma once
// A mark per port that a download is under way: set once the loader answered the
// synchronisation and taken away once it took the start command. A mark found at the
// start means a run on that port ended while the loader waited for its blocks. The real
// one is a file (PosixRunMarker); tests keep marks in memory.
#include <string>

namespace pavo {

class RunMarker {
 public:
  virtual ~RunMarker() = default;
  virtual bool Present(const std::string& device) = 0;
  virtual void Set(const std::string& device) = 0;
  virtual void Clear(const std::string& device) = 0;
};

}  // namespace pavo
