#pragma once
// Finding and reading the symbol definition file at start-up.
#include <string>

namespace vortan {

enum class SymbolFileStatus { kLoaded, kNotAvailable, kReadError };

// Looks for VORTAN.SYM (then vortan.sym) in the current directory, next to the program
// and in the installed data directory; only regular files count. Builds the tables and
// sets symbolFileLoaded. A read error on a file that opened is reported in `error`.
SymbolFileStatus LoadSymbolFile(std::string& error);

}  // namespace vortan
