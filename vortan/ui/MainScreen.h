#pragma once
// The main screen between commands: the blank work area with the logo and the menu panel.
// Start-up draws it after the title screen; the views draw it again when they are left.
#include "vortan/core/CodeMemory.h"

namespace vortan {

constexpr int kUnsavedMarkColumn = 59;

// Blanks the work area and draws the logo and the menu panel.
void DrawMainMenu();
// A "*" at column 59 of the prompt row while code memory has changes that no save has
// written since the last load; a blank otherwise.
void ShowUnsavedMark(const CodeMemory& code);

}  // namespace vortan
