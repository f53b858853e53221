#pragma once
// Runs a program to its end and collects its output: standard input is /dev/null or a pipe
// that holds the input given, and descriptor 3 may be a pipe for progress lines.
#include <string>
#include <utility>
#include <vector>

namespace pavo::testing {

struct ProgramResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string out;
  std::string err;
  std::string progress;  // what came through descriptor 3
};

struct RunOptions {
  std::vector<std::pair<std::string, std::string>> environment {};
  int timeoutSeconds = 120;
  bool closeStdout = false;  // descriptor 1 closed (the output is then lost)
  std::string input {};      // standard input: a pipe that ends after this; /dev/null when empty
  bool progressPipe = false; // descriptor 3 is a pipe, read into ProgramResult::progress
};

// The programs run with a folder of their own for pavo's port marks (XDG_RUNTIME_DIR),
// one per test process. A simulated board that goes away takes its device's marks along,
// since a later board may get the same pseudo-terminal.
void ForgetRunMarks(const std::string& device);

ProgramResult RunProgramWith(const std::vector<std::string>& arguments, const RunOptions& options);
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment = {},
                         int timeoutSeconds = 120, bool closeStdout = false);

}  // namespace pavo::testing
