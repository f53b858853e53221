// vortan: the 8051 disassembler and one-line assembler workbench.
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "vortan/app/BatchListing.h"
#include "vortan/app/CommandLine.h"
#include "vortan/app/StartUp.h"
#include "vortan/core/Session.h"
#include "vortan/loadsave/RecoveryFile.h"
#include "vortan/platform/ProcessMemory.h"
#include "vortan/platform/TerminalConsole.h"
#include "vortan/ui/ConsoleServices.h"

int main(int argc, char** argv) {
  vortan::KeepFreedMemory();
  const std::array<bool, 3> closed = vortan::ReopenClosedStandardDescriptors();
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const vortan::CommandLineParse parse = vortan::ParseCommandLine(arguments);
  if (!parse.error.empty()) {
    std::fprintf(stderr, "vortan: %s\n%sTry 'vortan --help' for more information.\n", parse.error.c_str(),
                 vortan::kCommandLineSynopsis);
    return 2;
  }
  const vortan::CommandLine& line = parse.line;
  // Everything the run works on, handed to every command.
  vortan::Session session;
  switch (line.mode) {
    case vortan::RunMode::Help:
      std::fputs(vortan::kCommandLineSynopsis, stdout);
      std::fputs(vortan::kCommandLineHelp, stdout);
      return 0;
    case vortan::RunMode::Version:
      std::puts("vortan V3.0");
      return 0;
    case vortan::RunMode::CodeListing:
    case vortan::RunMode::DataListing:
      // A listing into a closed output, or from a closed input, would report success for
      // nothing done.
      if (closed[STDOUT_FILENO] || (closed[STDIN_FILENO] && *line.file == "-")) {
        std::fprintf(stderr, "vortan: standard %s is closed\n", closed[STDOUT_FILENO] ? "output" : "input");
        return 1;
      }
      if (const int failure = vortan::PrepareWorkbench(session); failure != 0) return failure;
      return vortan::RunBatchListing(session, line, stdout, stderr);
    case vortan::RunMode::Workbench:
      break;
  }

  // A write beyond the file size limit or into a pipe whose reader has gone would end the
  // program in the middle of a save, with code memory lost and the terminal left raw. Ignored,
  // such a write fails like one to a full disk, and the save reports it. (A listing for a
  // script keeps the default: `vortan --list x | head` ends quietly as every filter does.)
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "vortan: standard input and output must be a terminal\n");
    return 1;
  }
  if (const int failure = vortan::PrepareWorkbench(session); failure != 0) return failure;

  vortan::TerminalConsole terminal;
  std::string error;
  if (!terminal.Open(error)) {
    std::fprintf(stderr, "vortan: %s\n", error.c_str());
    return 1;
  }
  vortan::AttachConsole(&terminal);
  // A hang-up, a shutdown or Ctrl-C at the notice of a terminal too small keeps unsaved
  // changes in a recovery file before the program ends.
  terminal.GuardEnding({[&session] { return session.code.HasUnsavedChanges(); },
                        [&session] { return vortan::KeepUnsavedWork(session.code); }});
  std::optional<vortan::StartFile> startFile;
  if (line.file) {
    startFile = vortan::StartFile{*line.file, line.format != 0 ? line.format : vortan::FormatFromFileName(*line.file),
                                  line.binStart.value_or(0)};
  }
  const int exitCode = vortan::RunWorkbench(session, line.tallScreen, startFile);
  terminal.Close();
  return exitCode;
}
