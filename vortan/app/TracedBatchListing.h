#pragma once
// vortan --list --trace: the loaded image traced from its vectors and listed with labels and
// data lines, the tracer's notes (overlapping decodes, branches into unloaded memory) on `err`.
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <string>

#include "vortan/app/CommandLine.h"
#include "vortan/core/Session.h"

namespace vortan {

// The listing of the session's code memory from `from` to `to`, named as the plain listing
// names it; `loaded` tells which bytes the file filled.
std::string TracedListingText(const Session& session, const CommandLine& line, const std::bitset<65536>& loaded, uint16_t from, uint16_t to,
                              std::FILE* err);

}  // namespace vortan
