#pragma once
// The monitor after the start: what the board sends goes to standard output as it comes,
// what standard input holds goes to the board. The real one is PosixMonitor; tests of the
// run without a port put a recording one in its place.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace pavo {

// Ctrl-]: ends the monitor where standard input is a terminal, as terminal programs have it.
constexpr uint8_t kLeaveMonitorKey = 0x1D;

struct TMonitorOptions {
  // The board's bytes as they are to be shown.
  std::function<std::string(const uint8_t*, size_t)> show;
  // What the program sent before the monitor began (it came with the start's answer).
  std::vector<uint8_t> firstBytes;
  // The monitor ends this long after it began; 0: only at Ctrl-] or the input's end.
  uint32_t timeLimitMs = 0;
  // Said on standard error at the start where standard input is a terminal.
  std::string leaveNotice;
};

enum class TMonitorEnd {
  LeaveKey,      // Ctrl-] on the terminal
  InputEnd,      // standard input ended (and no time limit was set)
  TimeUp,
  PortHungUp,    // the adapter was unplugged or the line went away
  PortFailed,
  OutputFailed,  // standard output refused the board's bytes
};

struct TMonitorResult {
  TMonitorEnd end = TMonitorEnd::InputEnd;
  int error = 0;  // errno for the failures
};

class Monitor {
 public:
  virtual ~Monitor() = default;
  // Runs until one of the ends; the terminal is as it was before when it returns.
  virtual TMonitorResult Run(const TMonitorOptions& options) = 0;
};

}  // namespace pavo
