#include "vortan/log/ListingCommands.h"
#include "vortan/log/LogListings.h"

#include <optional>
#include <string>

#include "vortan/listing/Listings.h"
#include "vortan/listing/SymbolLists.h"
#include "vortan/log/LogFile.h"
#include "vortan/log/LogFileCommand.h"
#include "vortan/ui/AddressRangePrompt.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

void BlankMessageRow() { PutTextAttr(2, ScreenLayout.messageRow, std::string(56, ' '), kAttrPanel); }

void ShowWritingTo(const Session& session) {
  PutText(3, ScreenLayout.promptRow, "Writing to File " + ShortenedFileName(session.logFileName, kMessageAreaWidth - 16));
}

// True for S (symbol lists), false for D (code listing); any other key is asked again.
bool AskSymbolsOrData(const Session& session) {
  ShowWritingTo(session);
  ShowSymbolsOrDataQuestion();
  for (;;) {
    const uint8_t key = ReadKeyByte();
    PutText(kSymbolsOrDataAnswerColumn, ScreenLayout.messageRow, std::string(1, static_cast<char>(key)));
    if (key == 'S' || key == 's') return true;
    if (key == 'D' || key == 'd') return false;
    HideCursor();
    ShowError(Message::InvalidInput);
    BlankMessageRow();
    ShowWritingTo(session);
    ShowSymbolsOrDataQuestion();
    ShowCursor();
    DropScanCode(key);
  }
}

// The range to list; for a usable one "LOG-File is created ..." stands before the write.
std::optional<AddressRange> AskListingRange() {
  const std::optional<AddressRange> range = AskAddressRange(kListingRangeLayout);
  if (!range) return std::nullopt;
  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "LOG-File is created ...");
  // The listing is written without a wait for a key, so the text is shown now: it stands
  // for the whole write, however long the file system takes.
  ShowScreenNow();
  return range;
}

}  // namespace

void CodeViewLogCommand(Session& session) {
  LogFileCommand(session);
  if (session.LogFileOpen()) {
    const bool symbols = AskSymbolsOrData(session);
    BlankMessageRow();
    if (symbols) {
      WriteSymbolLists(session);
    } else if (const std::optional<AddressRange> range = AskListingRange()) {
      WriteCodeListing(session, range->first, range->last);
    }
  }
  ClearMessageLine();
  ShowCursor();
}

void DataViewLogCommand(Session& session) {
  LogFileCommand(session);
  if (!session.LogFileOpen()) return;
  ShowWritingTo(session);
  const std::optional<AddressRange> range = AskListingRange();
  if (!range) return;
  WriteDataListing(session, range->first, range->last);
  WriteLogLine(session, "");
  // The closing empty line is flushed too, so that nothing waits in the buffer between
  // two commands.
  FlushLog(session);
}

}  // namespace vortan
