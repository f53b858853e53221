#pragma once
// Code memory as the traced view traces it: the bytes, which of them count as loaded, and
// what the tracer made of them with the hints of the loaded file's control file. A block of
// 1 KB counts as loaded when a load filled it or when it holds a byte other than 00h (code
// typed into empty memory is traced too); 64 KB are traced in a few milliseconds, so the
// view traces again after every change.
#include <bitset>
#include <memory>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/ControlDirectives.h"
#include "vortan/listing/Listings.h"
#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/TraceResult.h"

namespace vortan {

struct TracedImage {
  FlatImage flat;
  trace::TraceResult result;
  trace::CodeImage Image() const { return flat.Image(); }
};

// The addresses of the blocks that count as loaded.
std::bitset<65536> BlocksInUse(const CodeMemory& code);

// The trace with the hints of the notes (their entries, ranges, names and comments), as
// `vortan --list --trace` takes them from the same control file.
std::unique_ptr<TracedImage> TraceCodeMemory(const CodeMemory& code, const ControlFile& control);

}  // namespace vortan
