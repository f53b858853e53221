#include "vortan/log/LogListings.h"

#include <string>
#include <string_view>

#include "vortan/core/Session.h"
#include "vortan/listing/Listings.h"
#include "vortan/listing/SymbolLists.h"
#include "vortan/log/LogFile.h"

namespace vortan {

namespace {

// A failed write closes the LOG file, which ends the listing.
auto ToLogFile(Session& session) {
  return [&session](std::string_view line) {
    WriteLogLine(session, line);
    return session.logFileOpen;
  };
}

}  // namespace

void WriteCodeListing(Session& session, uint16_t start, uint16_t end) {
  ListCode(session, start, end, session.optionLogFormat, ToLogFile(session));
  WriteLogLine(session, "");
  FlushLog(session);
}

void WriteDataListing(Session& session, uint16_t start, uint16_t end) {
  ListData(session.code, start, end, session.optionLogFormat, ToLogFile(session));
  FlushLog(session);
}

void WriteSymbolLists(Session& session) {
  for (const std::string& line : SymbolListLines(session, session.optionLogFormat)) WriteLogLine(session, line);
  FlushLog(session);
}

}  // namespace vortan
