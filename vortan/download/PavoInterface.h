#pragma once
// The workbench's side of pavo's interface, the only thing the two programs share: the
// command line it runs pavo with, and the progress lines pavo writes on the descriptor
// named after -progress, ASCII and one per line:
//
//   sync                 synchronisation with the loader begins
//   block SENT TOTAL     after each acknowledged block: data bytes sent of all, in decimal
//   started              the loader took the start command
//   error TEXT           pavo fails with TEXT (the line it also writes on standard error)
//
// pavo ends with 0 when the program was started, 1 when the board, the port or the file
// failed, 2 for a command line it refuses, 130 when interrupted.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/download/DownloadSettings.h"

namespace vortan {

constexpr int kPavoStarted = 0;
constexpr int kPavoUsageError = 2;
constexpr int kPavoInterrupted = 130;

// The arguments (the program first) and the environment entries pavo runs with: -batch (no
// screen clearing, no key waits), -fast, the progress descriptor, the rate, DTR, -monitor
// when the board's output is to be shown, and the port as COM1 named through PAVO_COM1.
struct PavoCommand {
  std::vector<std::string> arguments;
  std::vector<std::string> environment;
};
PavoCommand MakePavoCommand(const std::string& program, const DownloadSettings& settings, int progressFd,
                            const std::string& hexFile);

struct PavoProgress {
  enum class Kind { kSync, kBlock, kStarted, kError };
  Kind kind;
  uint64_t sent = 0, total = 0;  // kBlock
  std::string text;              // kError
};
// One progress line without its line end; nothing for a line of another kind.
std::optional<PavoProgress> ParsePavoProgress(std::string_view line);

// Splits the complete lines off the front of `buffer` (what a pipe delivered so far); a last
// line without its line feed stays for the next call, unless `atEnd`.
std::vector<std::string> TakeLines(std::string& buffer, bool atEnd);

}  // namespace vortan
