#pragma once
// The file name line of the load and save commands.
#include <string>
#include <string_view>

namespace vortan {

// "HEX-Filename : ", "OBJ-Filename : " or "BIN-Filename : " (by the format letter) at
// column 3 of the prompt row, then the name edited on black in a 39-column field from
// column 18, starting from `offered`; Enter ends it, Esc does not cancel. Returns the name
// without trailing blanks, with the cursor hidden.
std::string AskFileName(char format, std::string_view offered);

}  // namespace vortan
