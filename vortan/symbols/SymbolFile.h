#pragma once
// Finding and reading the symbol definition file at start-up.
#include <string>

#include "vortan/core/Session.h"

namespace vortan {

enum class SymbolFileStatus { kLoaded, kNotAvailable, kReadError };

struct SymbolFileLoad {
  SymbolFileStatus status = SymbolFileStatus::kNotAvailable;
  std::string path;     // the file that was read; empty when none was found
  std::string problem;  // why it gave no MCU type, or the read error; empty when loaded
};

// Looks for VORTAN.SYM (then vortan.sym) in the current directory, next to the program
// and in the installed data directory; only regular files count, and the first one found
// is the one read, usable or not. Installs the tables in `session` and keeps there why a
// file found gave no MCU type.
SymbolFileLoad LoadSymbolFile(Session& session);
// "<file>: <problem>" for a file that was found and gave no MCU type; empty otherwise.
std::string SymbolFileProblemText(const SymbolFileLoad& load);
// The same for the file the session's tables came from.
inline std::string SymbolFileProblemText(const Session& session) {
  return SymbolFileProblemText({SymbolFileStatus::kNotAvailable, session.symbolFilePath, session.symbolFileProblem});
}

}  // namespace vortan
