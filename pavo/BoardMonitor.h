#pragma once
// -monitor: after the start pavo stays on the port and shows what the started program
// sends, until Ctrl-], the end of standard input or -mtime.
#include <cstdint>

#include "pavo/Pavo.h"
#include "pavo/Protocol.h"
#include "pavo/platform/Console.h"
#include "pavo/platform/Monitor.h"

namespace pavo {

// The monitor on the port still open after a successful start (at the monitor's rate when
// that differs from the download's); returns the exit status after its failure, if any,
// was said.
int RunBoardMonitor(TProtocol& protocol, Monitor& monitor, Console& console, const TPavoSettings& download,
                    const TMonitorSettings& settings);

}  // namespace pavo
