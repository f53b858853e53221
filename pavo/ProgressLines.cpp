/*
 * Builds the progress texts without a line end of their own; ReportFailure alone writes, sending
 * one text to both outputs.
 */
#include "pavo/ProgressLines.h"

#include <algorithm>

namespace pavo {

std::string SyncProgressLine() { return "sync"; }

std::string BlockProgressLine(size_t sent, size_t total) {
  return "block " + std::to_string(sent) + " " + std::to_string(total);
}

std::string StartedProgressLine() { return "started"; }

std::string ErrorProgressLine(std::string_view text) {
  std::string line = "error " + std::string(text);
  // Each line end character becomes one space, so "a\r\nb" gets two.
  std::replace_if(line.begin(), line.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
  return line;
}

void ReportFailure(Console& console, std::string_view text) {
  console.ErrorLine(text);
  console.ProgressLine(ErrorProgressLine(text));
}

}  // namespace pavo
