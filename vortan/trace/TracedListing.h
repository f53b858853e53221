#pragma once
// The listing of a traced image: code as instructions with a label line before every branch
// target, every other loaded byte as DB lines, each loaded range after its own origin line.
// Pure: it takes the image and the trace and returns the text.
#include <cstdint>
#include <string>

#include "vortan/symbols/SymbolTables.h"
#include "vortan/trace/AsmDialect.h"
#include "vortan/trace/CodeTracer.h"

namespace vortan::trace {

struct TracedListingOptions {
  uint16_t from = 0, to = 0xFFFF;  // the addresses listed (both included)
  bool assemblerForm = false;
  Dialect dialect = Dialect::kDefault;
  // SFR and bit names of this MCU type (mask 0: numbers only), and the tables they come from
  // for the definitions an assembler needs (as31, sdas).
  SymbolNaming names;
};

// The lines, each ended by "\n".
std::string TracedListing(const CodeImage& image, const TraceResult& trace, const TracedListingOptions& options);

// The label of a branch target, from its address.
std::string LabelName(uint16_t address);

}  // namespace vortan::trace
