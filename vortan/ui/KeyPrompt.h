#pragma once
// The one-key questions: "Select Type : " of the pop-up dialogs, and the question before
// a command that would drop unsaved changes.
#include <cstdint>
#include <string_view>

#include "vortan/core/Session.h"

namespace vortan {

// Writes "Select Type : " in the prompt row, marks the answer cell (a blank in white on
// black) with the cursor shown on it, waits for one key byte and echoes it in that cell.
// The cursor stays shown; the scan code of an extended key is left for the caller.
uint8_t AskSelectType();

// Before a command that would drop what no file holds yet: "Code memory is not saved !
// `action` anyway <Y/N> ? " ("Exit", "Load") while code memory has unsaved changes, then
// "Notes are not written !   `action` anyway <Y/N> ? " while the notes hold a change that
// their file lacks; each in the message row, the key letters in light cyan, the answer cell
// a blank in white on black with the cursor on it. True when nothing is unsaved or every
// question was answered Y or y; any other key (an extended one with its scan code) is no.
bool AskDespiteUnsavedChanges(const Session& session, std::string_view action);

}  // namespace vortan
