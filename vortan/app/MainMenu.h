#pragma once
#include <cstdint>

#include "vortan/core/Session.h"

namespace vortan {

// Runs the command of a main-menu key byte (a character, or the scan code of an extended
// key). Returns false for Esc, which ends the loop; other keys show "Invalid Input".
bool DispatchMainMenuKey(Session& session, uint8_t key);
// Blanks the prompt and message rows and asks for the next main-menu key, as after every
// command.
void ShowMainMenuPrompt(const Session& session);
// Reads keys and runs their commands until Esc.
void MainMenuLoop(Session& session);
// Esc: true when the workbench may end. With unsaved changes in code memory it asks once;
// Y ends it, any other key stays in the main menu.
bool ConfirmExit(const Session& session);

}  // namespace vortan
