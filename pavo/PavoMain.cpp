// pavo: downloads an Intel HEX file into the evaluation board's SRAM through the
// board's bootstrap loader and starts it.
#include <csignal>
#include <string>
#include <vector>

#include "pavo/Pavo.h"
#include "pavo/platform/PosixSerialLink.h"
#include "pavo/platform/TerminalConsole.h"

int main(int argc, char** argv) {
  pavo::ReopenClosedStandardStreams();
  // A closed output pipe must not kill the program before the port is put back.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv, argv + argc);
  pavo::PosixSerialLink link;
  pavo::TerminalConsole console;
  pavo::SystemClock clock;
  return pavo::RunPavo(arguments, link, console, clock);
}
