// Fuzz target: pavo's command line. The input is an argument vector, arguments separated
// by NUL bytes. Property: every vector gives a run (the file is asked for, and only then),
// a help page or the version with status 0, or an argument error with status 2; neither of
// the last two opens the port or reads a file, and a run has valid settings.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "FuzzServices.h"
#include "pavo/ExitStatus.h"
#include "pavo/Pavo.h"

namespace {

// More than the five arguments pavo takes, so the wrong count is reached too.
constexpr size_t kMostArguments = 7;

std::vector<std::string> ArgumentsOf(const uint8_t* data, size_t size) {
  std::vector<std::string> arguments {"pavo"};
  std::string current;
  for (size_t i = 0; i < size && arguments.size() <= kMostArguments; ++i) {
    if (data[i] == 0) {
      arguments.push_back(current);
      current.clear();
    } else {
      current += char(data[i]);
    }
  }
  if (size > 0 && arguments.size() <= kMostArguments) arguments.push_back(current);
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using pavo::TCommandKind;
  const std::vector<std::string> arguments = ArgumentsOf(data, size);
  const pavo::TCommandLine command = pavo::InterpretCommandLine(arguments);

  pavo::fuzz::AcknowledgingLink link;
  pavo::fuzz::NoFiles files;
  pavo::fuzz::SilentConsole console;
  pavo::fuzz::CountingClock clock;
  pavo::fuzz::NoRunMarks marker;
  pavo::fuzz::NoMonitor monitor;
  const int status = pavo::RunPavo(arguments, {link, files, console, clock, marker, monitor});

  switch (command.kind) {
    case TCommandKind::Download: {
      FUZZ_CHECK(files.reads == std::vector<std::string> {command.fileName}, "a run asks for its file once");
      FUZZ_CHECK(std::find(arguments.begin() + 1, arguments.end(), command.fileName) != arguments.end(),
                 "the file name is one of the arguments");
      FUZZ_CHECK(status == pavo::kExitFailure, "a file that cannot be opened fails the run");
      FUZZ_CHECK(link.opens == 0, "a file fault leaves the port alone");
      const pavo::TPavoSettings& settings = command.settings;
      FUZZ_CHECK(pavo::IsAcceptedBaudRate(settings.BaudRate), "a run has an accepted rate");
      FUZZ_CHECK(settings.PortName == "COM1" || settings.PortName == "COM2", "a run has COM1 or COM2");
      FUZZ_CHECK(settings.DtrOption == 0 || settings.DtrOption == 1, "a run has DTR on or off");
      return 0;
    }
    case TCommandKind::Help:
      FUZZ_CHECK(command.helpPage >= 1 && command.helpPage <= 4, "a help page is one of four");
      FUZZ_CHECK(console.screen == pavo::HelpPageText(command.helpPage), "a help request shows its page");
      FUZZ_CHECK(status == pavo::kExitSuccess, "a help page ends with status 0");
      break;
    case TCommandKind::Version:
      FUZZ_CHECK(console.screen == pavo::kPavoVersionText, "--version shows the version");
      FUZZ_CHECK(status == pavo::kExitSuccess, "the version ends with status 0");
      break;
    case TCommandKind::ArgumentAfterFileName:
      FUZZ_CHECK(status == pavo::kExitUsage, "an argument after the file name ends with status 2");
      FUZZ_CHECK(std::find(arguments.begin() + 1, arguments.end(), command.extraArgument) != arguments.end(),
                 "the argument after the file name is one of the arguments");
      break;
    case TCommandKind::WrongCount:
      FUZZ_CHECK(arguments.size() < 2 || arguments.size() > 5, "the count is wrong only outside 1 to 4 and -fast");
      [[fallthrough]];
    case TCommandKind::InvalidBaudRate:
    case TCommandKind::InvalidComPort:
    case TCommandKind::InvalidDtrOption:
    case TCommandKind::MissingFileName:
      FUZZ_CHECK(status == pavo::kExitUsage, "an argument error ends with status 2");
      FUZZ_CHECK(!console.screen.empty(), "an argument error shows its text");
      break;
    default:
      FUZZ_CHECK(false, "the command line is of a known kind");
  }
  FUZZ_CHECK(files.reads.empty(), "only a run reads a file");
  FUZZ_CHECK(link.opens == 0, "only a run opens the port");
  return 0;
}
