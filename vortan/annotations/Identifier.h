#pragma once
// The names a user or a toolchain gives addresses, as both assemblers take them, and the
// splitting of a line into its words.
#include <string_view>
#include <vector>

namespace vortan {

// A letter or '_' first, then letters, digits and '_': a label both as31 and sdas8051 take.
// Whether a name is one of an assembler's reserved words is the printer's business.
bool IsIdentifier(std::string_view name);

// The words of a line, split at blanks and tabs.
std::vector<std::string_view> Words(std::string_view line);

// The line without blanks and tabs at either end.
std::string_view Trimmed(std::string_view line);

}  // namespace vortan
