#pragma once
// The options dialog: toggles the disassembler's symbol names, the clearing of code memory
// before a load and the format of the LOG file.
#include "vortan/core/Session.h"

namespace vortan {

// Keys 1, 2 and 3 toggle an option of `session` and show it again; any other key closes
// the dialog.
void OptionsDialog(Session& session);

}  // namespace vortan
