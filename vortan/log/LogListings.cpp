#include "vortan/log/LogListings.h"

#include <memory>
#include <string>
#include <string_view>

#include "vortan/browse/TracedImage.h"
#include "vortan/core/Session.h"
#include "vortan/listing/CodeListing.h"
#include "vortan/listing/Listings.h"
#include "vortan/listing/SymbolLists.h"
#include "vortan/log/LogFile.h"

namespace vortan {

namespace {

// The listing's lines, one by one, into the LOG file, which adds each line's end. A failed
// write closes the LOG file, which ends the listing.
ListingOutput ToLogFile(Session& session) {
  return ListingOutput([&session](std::string_view lines) {
    for (size_t at = 0; at < lines.size() && session.logFileOpen;) {
      const size_t end = lines.find('\n', at);
      WriteLogLine(session, lines.substr(at, end - at));
      at = end + 1;
    }
    return session.logFileOpen;
  });
}

// The traced form: code memory traced with the notes' hints as the traced view traces it,
// listed by the writer of `vortan --list --trace`, the range as it is in code memory.
void ListTracedCode(const Session& session, uint16_t start, uint16_t end, ListingOutput& out) {
  const std::unique_ptr<TracedImage> traced = TraceCodeMemory(session.code, session.notes.Control());
  CodeListingRequest request;
  request.from = start;
  request.to = end;
  request.names = session.ShownNames();
  request.trace = &traced->result;
  WriteCodeListing(traced->Image(), request, out);
}

bool AssemblerForm(const Session& session) { return session.optionLogFormat == LogFormat::kAssembler; }

}  // namespace

void WriteCodeListing(Session& session, uint16_t start, uint16_t end) {
  ListingOutput out = ToLogFile(session);
  if (session.optionLogFormat == LogFormat::kTraced) {
    ListTracedCode(session, start, end, out);
  } else {
    ListCode(session, start, end, AssemblerForm(session), out);
  }
  out.Finish();
  WriteLogLine(session, "");
  FlushLog(session);
}

void WriteDataListing(Session& session, uint16_t start, uint16_t end) {
  ListingOutput out = ToLogFile(session);
  ListData(session.code, start, end, AssemblerForm(session), out);
  out.Finish();
  FlushLog(session);
}

void WriteSymbolLists(Session& session) {
  for (const std::string& line : SymbolListLines(session, AssemblerForm(session))) WriteLogLine(session, line);
  FlushLog(session);
}

}  // namespace vortan
