#pragma once
// The one writer of code listings. A traced listing lists code as instructions with a label
// line before every target, every other loaded byte as data lines (texts, tables of code
// addresses, bytes), each loaded block after its own origin line. The plain listing is the
// same writer with every byte taken as code from the start of each block and no label; in
// the workbench's own spelling it is the LOG file's code listing, whose form is fixed: the
// screen's lines or the CSEG source, and an instruction that begins in the range written
// whole.
#include <cstdint>

#include "vortan/core/SymbolTableTypes.h"
#include "vortan/engine/Dialect.h"
#include "vortan/listing/ListingOutput.h"
#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/TraceResult.h"

namespace vortan {

struct CodeListingRequest {
  uint16_t from = 0, to = 0xFFFF;  // the addresses listed, both included
  bool source = false;             // the Assembler form (a source text), else lines for reading
  Dialect dialect = Dialect::kDefault;
  // SFR and bit names of this MCU type (mask 0: numbers only).
  SymbolNaming names;
  // What the trace found; none for the plain listing.
  const trace::TraceResult* trace = nullptr;
};

// Writes the listing of `image` to `out`: bytes the image did not load are left out (a new
// origin line follows a gap), except in the LOG file's form, which lists the range as it is.
void WriteCodeListing(const trace::CodeImage& image, const CodeListingRequest& request, ListingOutput& out);

// The label the listings give a code address (L0123) and a data address (D01FD).
std::string CodeLabel(uint16_t address);
std::string DataLabel(uint16_t address);

}  // namespace vortan
