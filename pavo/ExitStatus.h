#pragma once
// The exit statuses of pavo.

namespace pavo {

constexpr int kExitSuccess = 0;       // the program was started, or a help page was shown
constexpr int kExitFailure = 1;       // the board, the port or the file failed the run
constexpr int kExitUsage = 2;         // the command line was wrong
constexpr int kExitInterrupted = 130; // Ctrl-C stopped the download (128 + SIGINT, as a shell says it)

}  // namespace pavo
