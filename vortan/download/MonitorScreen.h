#pragma once
// The monitor screen after a download with "monitor" set: what the board sends (through
// pavo's standard output) as it comes, what the user types sent to the board, until
// Ctrl-] closes pavo's input, waits for pavo to end and gives back the screen as it was.
#include <string>

#include "vortan/download/DownloadSettings.h"
#include "vortan/download/PavoRun.h"

namespace vortan {

constexpr uint8_t kKeyLeaveMonitor = 0x1D;  // Ctrl-]

// `earlier`: what pavo wrote before the start, shown first.
void RunMonitorScreen(PavoRun& run, const DownloadSettings& settings, const std::string& earlier);

}  // namespace vortan
