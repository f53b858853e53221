#pragma once
// The workbench from its first screen to Esc.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "vortan/core/Session.h"

namespace vortan {

// What runs before the screen is touched: the symbol tables, then code memory, both in
// `session`. Returns 0 when the workbench can start, otherwise the exit code, after
// printing why.
int PrepareWorkbench(Session& session);
// A file named on the command line, loaded once the main screen is up.
struct StartFile {
  std::string name;
  char format = 'B';  // 'H', 'O' or 'B'
  uint16_t binStart = 0;
};
// Start-up on the attached console (options, the tall screen that "/43" on the command line
// asks for, layout, title screen, MCU type, status fields), the main menu loop, and the
// exit. Returns the exit code. The command line is parsed once, by ParseCommandLine, so a
// file named "/43" after "--" is a file and nothing else.
int RunWorkbench(Session& session, bool tallScreen, const std::optional<StartFile>& file = std::nullopt);

// The message row at start when an earlier run left a recovery file.
constexpr std::string_view kRecoveryFileFound = "Recovery file of unsaved work: F1, H, Enter loads it";

// Draws the whole main screen with the title window, waits for a key, then draws the main
// screen (DrawMainMenu, vortan/ui/MainScreen.h).
void ShowTitleScreen();

}  // namespace vortan
