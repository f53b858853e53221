#pragma once
// vortan --list --trace, and --list --asm --dialect: the loaded image, traced from its
// vectors, the --entry points and what the user's names and control file say, or taken as
// code from the start of each loaded block, listed with its gaps left out; the tracer's
// notes (overlapping decodes, branches into unloaded memory) on `err`.
#include <bitset>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "vortan/app/CommandLine.h"
#include "vortan/core/Session.h"
#include "vortan/listing/ListingOutput.h"
#include "vortan/trace/CodeTracer.h"

namespace vortan {

// The hints of --trace: the --entry points, --guess, the --names files and the control file
// (--ctl, else NAME.ctl beside the input when there is one, which `err` is told of). None,
// after the reason on `err` (a file that cannot be read, the file and line of a line that
// cannot be), when one of the files fails.
std::optional<trace::TraceHints> ReadTraceHints(const CommandLine& line, std::FILE* err);

// The listing of the session's code memory from `from` to `to`, named as the plain listing
// names it; `loaded` tells which bytes the file filled; `hints` for --trace. Writes the
// trace's conclusions to --write-ctl's file. Returns the exit status: 1 when that file
// cannot be written, else 0.
int WriteTracedListing(const Session& session, const CommandLine& line, const trace::TraceHints* hints,
                       const std::bitset<65536>& loaded, uint16_t from, uint16_t to, ListingOutput& out,
                       std::FILE* err);

}  // namespace vortan
