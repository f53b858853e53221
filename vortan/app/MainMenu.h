#pragma once
#include <cstdint>

namespace vortan {

// Runs the command of a main-menu key byte (a character, or the scan code of an extended
// key). Returns false for Esc, which ends the loop; other keys show "Invalid Input".
bool DispatchMainMenuKey(uint8_t key);
// Blanks the prompt and message rows and asks for the next main-menu key, as after every
// command.
void ShowMainMenuPrompt();
// Reads keys and runs their commands until Esc.
void MainMenuLoop();
// Esc: true when the workbench may end. With unsaved changes in code memory it asks once;
// Y ends it, any other key stays in the main menu.
bool ConfirmExit();

}  // namespace vortan
