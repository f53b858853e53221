#pragma once
// What a user hands in beside the image made into the tracer's hints: the names of a
// toolchain's files and the directives of a control file, for `vortan --list --trace`, the
// traced view and the LOG file's traced listing alike, so that all three trace the same.
#include <cstdint>
#include <vector>

#include "vortan/annotations/NamesFile.h"
#include "vortan/core/ControlDirectives.h"
#include "vortan/trace/CodeTracer.h"

namespace vortan {

// The hints for a trace: the --entry points, the control file's entries, ranges, labels and
// comments, and the toolchain's names of code addresses and of internal RAM. The user's
// word wins: a control file's name over a toolchain's, the first toolchain name of an
// address over later ones. A name an assembler cannot take back (no identifier, longer than
// a label may be) or that an earlier address has already is left out.
trace::TraceHints HintsFor(const ToolchainNames& toolchain, const ControlFile& control,
                           const std::vector<uint16_t>& entries, bool guess);

// The hints of the notes alone: a control file's entries, ranges, names and comments.
inline trace::TraceHints HintsFor(const ControlFile& control) { return HintsFor({}, control, {}, false); }

}  // namespace vortan
