#pragma once
// The disassembly view (F4): one instruction per work-area row from a start address, scrolled
// by instructions and pages, and the instruction under the cursor changed by typing a new
// one, which the one-line assembler stores in code memory at once.
#include "vortan/core/Session.h"
#include "vortan/views/CodeWindow.h"

namespace vortan {

// Runs the view until Esc (or until the start address asked for on opening is refused),
// then draws the main screen again.
void RunDisassemblyView(Session& session);

// The work-area row of list entry `index`: its disassembly line from column 3, 76 columns,
// black on light grey when highlighted, else white on black.
void DrawCodeLine(const Session& session, const CodeWindow& window, int row, int index, bool highlighted);
// Every row of the window, the cursor row highlighted.
void DrawCodePage(const Session& session, const CodeWindow& window);

}  // namespace vortan
