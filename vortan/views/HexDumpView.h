#pragma once
// The hex dump view (F5): code memory as rows of 16 bytes in hex and as characters from any
// start address, a byte cursor, and bytes typed as hex digits or as characters, each stored
// in code memory at once.
#include <cstdint>

#include "vortan/core/Session.h"
#include "vortan/views/HexWindow.h"

namespace vortan {

// Runs the view until Esc (or until the start address asked for on opening is refused),
// then draws the main screen again.
void RunHexDumpView(Session& session);

// The 16 bytes from `address` in work-area row `row`, from column 4 in white on black, with
// the cursor byte's two digits and its character black on light grey.
void DrawHexLine(const CodeMemory& code, const HexWindow& window, int row, uint32_t address);
// Every row of the window.
void DrawHexPage(const CodeMemory& code, const HexWindow& window);

}  // namespace vortan
