/*
 * Turns one monitor session into an exit status, with a message for each named failure. The line
 * rate is settled first, since the port arrives still set for the download. Then the options are
 * filled, with what ProgramOutput returns passed along as firstBytes, and the monitor runs until
 * it reports an end, which the switch maps to success or failure.
 */
#include "pavo/BoardMonitor.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "pavo/ExitStatus.h"
#include "pavo/MonitorText.h"
#include "pavo/ProgressLines.h"

namespace pavo {

int RunBoardMonitor(TProtocol& protocol, Monitor& monitor, Console& console, const TPavoSettings& download,
                    const TMonitorSettings& settings) {
  const std::string port = protocol.PortName() + " (" + protocol.DevicePath() + ")";
  TPavoSettings line = download;
  if (settings.baudRate != 0) line.BaudRate = settings.baudRate;
  // The port is reconfigured only when the rates differ: a baudRate of 0 keeps the download's
  // rate, and so does naming that same rate.
  if (line.BaudRate != download.BaudRate && !protocol.Configure(PavoLineSettings(line))) {
    ReportFailure(console, "pavo: cannot set " + std::to_string(line.BaudRate) + " baud on " + port +
                               " for the monitor: " + std::strerror(int(protocol.LastError())));
    return kExitFailure;
  }
  TMonitorOptions options;
  // The raw flag is copied into the callback, which therefore holds no reference to settings.
  options.show = [raw = settings.raw](const uint8_t* bytes, size_t count) { return ShowBoardBytes(bytes, count, raw); };
  options.firstBytes = protocol.ProgramOutput();
  options.timeLimitMs = settings.seconds * 1000;
  options.leaveNotice =
      "pavo: monitor on " + port + " at " + std::to_string(line.BaudRate) + " baud, Ctrl-] ends it";
  const TMonitorResult result = monitor.Run(options);
  switch (result.end) {
    case TMonitorEnd::LeaveKey:
    case TMonitorEnd::InputEnd:
    case TMonitorEnd::TimeUp:
      return kExitSuccess;
    case TMonitorEnd::PortHungUp:
      ReportFailure(console, "pavo: " + port + " hung up during the monitor (" + std::strerror(result.error) +
                                 "): the adapter was unplugged or the line went away");
      return kExitFailure;
    case TMonitorEnd::PortFailed:
      ReportFailure(console, "pavo: " + port + " failed during the monitor: " + std::strerror(result.error));
      return kExitFailure;
    case TMonitorEnd::OutputFailed:
      // Whoever read the board's output has gone (a pipe into head): the board runs on.
      if (result.error == EPIPE) return kExitSuccess;
      ReportFailure(console, std::string("pavo: cannot write the board's output: ") + std::strerror(result.error));
      return kExitFailure;
  }
  // Reached only with an end outside the cases above, which then counts as a failure.
  return kExitFailure;
}

}  // namespace pavo
