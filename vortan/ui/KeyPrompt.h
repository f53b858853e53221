#pragma once
// The one-key questions: "Select Type : " of the pop-up dialogs, and the question before
// a command that would drop unsaved changes.
#include <cstdint>
#include <string_view>

namespace vortan {

// Writes "Select Type : " in the prompt row, marks the answer cell (a blank in white on
// black) with the cursor shown on it, waits for one key byte and echoes it in that cell.
// The cursor stays shown; the scan code of an extended key is left for the caller.
uint8_t AskSelectType();

// "Code memory is not saved !   `action` anyway <Y/N> ? " in the message row ("Exit",
// "Load"), the key letters in light cyan, the answer cell a blank in white on black with the
// cursor on it. True for Y or y; any other key (an extended one with its scan code) is no.
bool AskDespiteUnsavedChanges(std::string_view action);

}  // namespace vortan
