#include "vortan/app/TracedBatchListing.h"

#include <optional>

#include "vortan/listing/CodeListing.h"
#include "vortan/listing/Listings.h"
#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/TraceResult.h"

namespace vortan {

void WriteTracedListing(const Session& session, const CommandLine& line, const std::bitset<65536>& loaded,
                        uint16_t from, uint16_t to, ListingOutput& out, std::FILE* err) {
  const FlatImage image(session.code, loaded);
  std::optional<trace::TraceResult> result;
  if (line.trace) {
    trace::TraceHints hints;
    hints.entries = line.entries;
    result = trace::TraceCode(image.Image(), hints);
    for (const std::string& note : result->notes) std::fprintf(err, "vortan: trace: %s\n", note.c_str());
  }
  CodeListingRequest request;
  request.from = from;
  request.to = to;
  request.source = line.assemblerFormat;
  request.dialect = line.dialect;
  request.names = session.ShownNames();
  request.trace = result ? &*result : nullptr;
  WriteCodeListing(image.Image(), request, out);
}

}  // namespace vortan
