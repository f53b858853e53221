#include "vortan/log/LogListings.h"

#include <string>
#include <string_view>

#include "vortan/core/Session.h"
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

}  // namespace

void WriteCodeListing(Session& session, uint16_t start, uint16_t end) {
  ListingOutput out = ToLogFile(session);
  ListCode(session, start, end, session.optionLogFormat, out);
  out.Finish();
  WriteLogLine(session, "");
  FlushLog(session);
}

void WriteDataListing(Session& session, uint16_t start, uint16_t end) {
  ListingOutput out = ToLogFile(session);
  ListData(session.code, start, end, session.optionLogFormat, out);
  out.Finish();
  FlushLog(session);
}

void WriteSymbolLists(Session& session) {
  for (const std::string& line : SymbolListLines(session, session.optionLogFormat)) WriteLogLine(session, line);
  FlushLog(session);
}

}  // namespace vortan
