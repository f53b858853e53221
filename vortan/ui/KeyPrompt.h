#pragma once
// The one-key "Select Type : " question of the pop-up dialogs.
#include <cstdint>

namespace vortan {

// Writes "Select Type : " in the prompt row, marks the answer cell (a blank in white on
// black) with the cursor shown on it, waits for one key byte and echoes it in that cell.
// The cursor stays shown; the scan code of an extended key is left for the caller.
uint8_t AskSelectType();

}  // namespace vortan
