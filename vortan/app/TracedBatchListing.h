#pragma once
// vortan --list --trace, and --list --asm --dialect: the loaded image, traced from its
// vectors and the --entry points or taken as code from the start of each loaded block, listed
// with its gaps left out; the tracer's notes (overlapping decodes, branches into unloaded
// memory) on `err`.
#include <bitset>
#include <cstdint>
#include <cstdio>

#include "vortan/app/CommandLine.h"
#include "vortan/core/Session.h"
#include "vortan/listing/ListingOutput.h"

namespace vortan {

// The listing of the session's code memory from `from` to `to`, named as the plain listing
// names it; `loaded` tells which bytes the file filled.
void WriteTracedListing(const Session& session, const CommandLine& line, const std::bitset<65536>& loaded,
                        uint16_t from, uint16_t to, ListingOutput& out, std::FILE* err);

}  // namespace vortan
