#pragma once
// The monitor on the serial port pavo holds and on the process's standard streams. Where
// standard input is a terminal it reads keys one by one without echo (Ctrl-C and the other
// control keys go to the board as bytes, Ctrl-] ends the monitor) and puts the terminal
// back on every way out: at the end, and through the restore handlers on a terminating
// signal. Where it is no terminal, what it holds is sent as it is.
#include "pavo/platform/Monitor.h"
#include "pavo/platform/PosixSerialLink.h"

namespace pavo {

class PosixMonitor : public Monitor {
 public:
  // The descriptors are the standard streams but for tests and benchmarks.
  explicit PosixMonitor(PosixSerialLink& link, int inFd = 0, int outFd = 1, int errFd = 2)
      : link_(&link), inFd_(inFd), outFd_(outFd), errFd_(errFd) {}
  TMonitorResult Run(const TMonitorOptions& options) override;

 private:
  PosixSerialLink* link_;
  int inFd_, outFd_, errFd_;
};

}  // namespace pavo
