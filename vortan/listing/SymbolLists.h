#pragma once
// The lists of the SFR and SFB names of the selected MCU type, as plain text or as
// assembler definitions (DATA and BIT) that a source file can include.
#include <string>
#include <vector>

namespace vortan {

// The lines of both lists in the chosen form (assembler: definitions, headings as
// comments), from the symbol tables and the selected MCU type.
std::vector<std::string> SymbolListLines(bool assemblerForm);

}  // namespace vortan
