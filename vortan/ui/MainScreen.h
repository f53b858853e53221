#pragma once
// The main screen between commands: the blank work area with the logo and the menu panel.
// Start-up draws it after the title screen; the views draw it again when they are left.

namespace vortan {

// Blanks the work area and draws the logo and the menu panel.
void DrawMainMenu();

}  // namespace vortan
