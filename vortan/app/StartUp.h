#pragma once
// The workbench from its first screen to Esc.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vortan {

// What runs before the screen is touched: the symbol tables, then code memory. Returns 0
// when the workbench can start, otherwise the exit code, after printing why.
int PrepareWorkbench();
// Start-up on the attached console (options, "/43" arguments, layout, title screen, MCU
// type, status fields), the main menu loop, and the exit. Returns the exit code.
// A file named on the command line, loaded once the main screen is up.
struct StartFile {
  std::string name;
  char format = 'B';  // 'H', 'O' or 'B'
  uint16_t binStart = 0;
};
int RunWorkbench(const std::vector<std::string>& arguments, const std::optional<StartFile>& file = std::nullopt);

// Draws the whole main screen with the title window, waits for a key, then draws the main
// screen (DrawMainMenu, vortan/ui/MainScreen.h).
void ShowTitleScreen();

}  // namespace vortan
