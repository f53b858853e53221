#pragma once
// Runs a program to its end with /dev/null as standard input and collects its output.
#include <string>
#include <utility>
#include <vector>

namespace pavo::testing {

struct ProgramResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  int signal = 0;   // the signal that ended it, if one did
  std::string out;
  std::string err;
};

// The programs run with a folder of their own for pavo's port marks (XDG_RUNTIME_DIR),
// one per test process. A simulated board that goes away takes its device's marks along,
// since a later board may get the same pseudo-terminal.
void ForgetRunMarks(const std::string& device);

// closeStdout starts the program with descriptor 1 closed (its output is then lost).
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment = {},
                         int timeoutSeconds = 120, bool closeStdout = false);

}  // namespace pavo::testing
