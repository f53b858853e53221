#pragma once
// The lists of the SFR and SFB names of the selected MCU type, as plain text or as
// assembler definitions (DATA and BIT) that a source file can include.
#include <string>
#include <vector>

#include "vortan/core/Session.h"

namespace vortan {

// The lines of both lists in the chosen form (assembler: definitions, headings as
// comments), from the session's symbol tables and selected MCU type.
std::vector<std::string> SymbolListLines(const Session& session, bool assemblerForm);

}  // namespace vortan
