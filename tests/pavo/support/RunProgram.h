#pragma once
// Runs a program to its end with /dev/null as standard input and collects its output.
#include <string>
#include <utility>
#include <vector>

namespace pavo::testing {

struct ProgramResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// closeStdout starts the program with descriptor 1 closed (its output is then lost).
ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment = {},
                         int timeoutSeconds = 120, bool closeStdout = false);

}  // namespace pavo::testing
