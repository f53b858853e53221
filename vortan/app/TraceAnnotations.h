#pragma once
// A trace's conclusions made into a control file the user starts from, edits and hands in
// again (--write-ctl).
#include <cstdint>

#include "vortan/annotations/ControlFile.h"
#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/TraceResult.h"

namespace vortan {

// What a trace concluded about the loaded bytes from `from` to `to`, as directives: the
// places it started from beyond the reset, the labels the listing gives (with their names),
// the data as tables of code addresses, texts and other data, and the comments. Traced again
// with this file, the image gives the same listing.
ControlFile ConcludedControl(const trace::CodeImage& image, const trace::TraceResult& result, uint16_t from, uint16_t to);

}  // namespace vortan
