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
bool ToLogFile(std::string_view line) {
  WriteLogLine(line);
  return logFileOpen;
}

}  // namespace

void WriteCodeListing(uint16_t start, uint16_t end) {
  ListCode(start, end, optionLogFormat, ToLogFile);
  WriteLogLine("");
  FlushLog();
}

void WriteDataListing(uint16_t start, uint16_t end) {
  ListData(start, end, optionLogFormat, ToLogFile);
  FlushLog();
}

void WriteSymbolLists() {
  for (const std::string& line : SymbolListLines(optionLogFormat)) WriteLogLine(line);
  FlushLog();
}

}  // namespace vortan
