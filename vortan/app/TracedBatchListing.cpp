#include "vortan/app/TracedBatchListing.h"

#include <array>
#include <memory>

#include "vortan/symbols/SymbolTables.h"
#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/TracedListing.h"

namespace vortan {

std::string TracedListingText(const Session& session, const CommandLine& line, const std::bitset<65536>& loaded, uint16_t from, uint16_t to,
                              std::FILE* err) {
  auto bytes = std::make_unique<std::array<uint8_t, 65536>>();
  for (uint32_t address = 0; address <= 0xFFFF; ++address) (*bytes)[address] = session.code.Byte(static_cast<uint16_t>(address));
  const trace::CodeImage image{*bytes, loaded};
  const trace::TraceResult result = trace::TraceCode(image, line.entries);
  for (const std::string& note : result.notes) std::fprintf(err, "vortan: trace: %s\n", note.c_str());
  const trace::TracedListingOptions options{from, to, line.assemblerFormat, line.dialect, session.ShownNames()};
  return trace::TracedListing(image, result, options);
}

}  // namespace vortan
