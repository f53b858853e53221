// vortan: the 8051 disassembler and one-line assembler workbench.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vortan/platform/TerminalConsole.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/app/StartUp.h"

namespace {

constexpr const char* kUsage =
    "Usage: vortan [/43]\n"
    "8051 disassembler with one-line assembler: a full-screen workbench for one 64 KB\n"
    "image of code memory (Intel HEX, OMF-51 and binary files).\n"
    "\n"
    "  /43        use 43 or 50 screen rows when the terminal has them\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "The symbol definition file VORTAN.SYM is read from the current directory, else\n"
    "from the program's directory or the installed data directory.\n";

}  // namespace

int main(int argc, char** argv) {
  vortan::ReopenClosedStandardDescriptors();
  // A write beyond the file size limit or into a pipe whose reader has gone would end the
  // program in the middle of a save, with code memory lost and the terminal left raw. Ignored,
  // such a write fails like one to a full disk, and the save reports it.
  std::signal(SIGXFSZ, SIG_IGN);
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  for (const std::string& argument : arguments) {
    if (argument == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (argument == "--version") {
      std::puts("vortan V3.0");
      return 0;
    }
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    std::fprintf(stderr, "vortan: standard input and output must be a terminal\n");
    return 1;
  }
  if (const int failure = vortan::PrepareWorkbench(); failure != 0) return failure;

  vortan::TerminalConsole terminal;
  std::string error;
  if (!terminal.Open(error)) {
    std::fprintf(stderr, "vortan: %s\n", error.c_str());
    return 1;
  }
  vortan::AttachConsole(&terminal);
  const int exitCode = vortan::RunWorkbench(arguments);
  terminal.Close();
  return exitCode;
}
