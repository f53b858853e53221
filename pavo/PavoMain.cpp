// pavo: downloads an Intel HEX file into the evaluation board's SRAM through the
// board's bootstrap loader and starts it.
#include <csignal>
#include <string>
#include <vector>

#include "pavo/ExitStatus.h"
#include "pavo/Pavo.h"
#include "pavo/platform/PosixFileReader.h"
#include "pavo/platform/PosixMonitor.h"
#include "pavo/platform/PosixRunMarker.h"
#include "pavo/platform/PosixSerialLink.h"
#include "pavo/platform/StandardStreams.h"
#include "pavo/platform/SystemClock.h"
#include "pavo/platform/TerminalConsole.h"

int main(int argc, char** argv) {
  pavo::ReopenClosedStandardStreams();
  // A closed output pipe must not kill the program before the port is put back.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv, argv + argc);
  pavo::PosixSerialLink link;
  pavo::PosixFileReader files;
  pavo::SystemClock clock;
  pavo::TerminalConsole console(clock);
  pavo::PosixRunMarker marker;
  pavo::PosixMonitor monitor(link);
  const int status = pavo::RunPavo(arguments, {link, files, console, clock, marker, monitor});
  link.Close();
  if (status == pavo::kExitInterrupted) {
    // Ended by Ctrl-C as far as the caller can tell, so that a shell script or make stops
    // as well (a shell shows status 130); the port was put back before.
    std::signal(SIGINT, SIG_DFL);
    std::raise(SIGINT);
  }
  return status;
}
