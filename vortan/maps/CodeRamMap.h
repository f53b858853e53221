#pragma once
// The Code-RAM map: which 1 KB blocks of code memory a load has filled.
#include "vortan/core/CodeMemory.h"

namespace vortan {

// Shows the 64 block marks of `code` in a window over the work area until a key is pressed,
// then puts the screen back.
void ShowCodeRamInfo(const CodeMemory& code);

}  // namespace vortan
