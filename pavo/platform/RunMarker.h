#pragma once
// What the last run left on a port's board, kept per port between runs. A download marks
// the port from the loader's sync answer on and, once the loader took the start command,
// marks it as started: a mark of a download found at the start means a run on that port
// ended while the loader waited for its blocks; a mark of a start means the board runs
// the program, so that bytes it sends to the sync bytes are the program's, not a loader's.
// The real marks are files (PosixRunMarker); tests keep them in memory.
#include <string>

namespace pavo {

enum class TRunMark { None, Downloading, Started };

class RunMarker {
 public:
  virtual ~RunMarker() = default;
  virtual TRunMark Read(const std::string& device) = 0;
  virtual void Write(const std::string& device, TRunMark mark) = 0;
};

}  // namespace pavo
