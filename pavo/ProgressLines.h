#pragma once
// The progress lines pavo writes for a program that runs it (-progress FD), one per line
// in ASCII: "sync" when the synchronisation begins, "block SENT TOTAL" after each
// acknowledged block that carried data bytes (bytes sent of all, in decimal), "started"
// once the loader took the start command, and "error TEXT" with the line that pavo also
// writes on standard error when it fails.
#include <cstddef>
#include <string>
#include <string_view>

#include "pavo/platform/Console.h"

namespace pavo {

std::string SyncProgressLine();
std::string BlockProgressLine(size_t sent, size_t total);
std::string StartedProgressLine();
// A line end inside the text would split it into lines the reader does not know.
std::string ErrorProgressLine(std::string_view text);

// The line that says why the run fails: on standard error and as the "error" progress line.
void ReportFailure(Console& console, std::string_view text);

}  // namespace pavo
