#pragma once
// Between what a user hands in for --trace and the tracer: the names of a toolchain's files
// and the directives of a control file made into the tracer's hints, and a trace's
// conclusions made into a control file the user starts from, edits and hands in again.
#include <cstdint>
#include <vector>

#include "vortan/annotations/ControlFile.h"
#include "vortan/annotations/NamesFile.h"
#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/TraceResult.h"

namespace vortan {

// The hints for a trace: the --entry points, the control file's entries, ranges, labels and
// comments, and the toolchain's names of code addresses and of internal RAM. The user's
// word wins: a control file's name over a toolchain's, the first toolchain name of an
// address over later ones. A name an assembler cannot take back (no identifier, longer than
// a label may be) or that an earlier address has already is left out.
trace::TraceHints HintsFor(const ToolchainNames& toolchain, const ControlFile& control,
                           const std::vector<uint16_t>& entries, bool guess);

// What a trace concluded about the loaded bytes from `from` to `to`, as directives: the
// places it started from beyond the reset, the labels the listing gives (with their names),
// the data as tables of code addresses, texts and other data, and the comments. Traced again
// with this file, the image gives the same listing.
ControlFile ConcludedControl(const trace::CodeImage& image, const trace::TraceResult& result, uint16_t from, uint16_t to);

}  // namespace vortan
