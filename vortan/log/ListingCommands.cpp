#include "vortan/log/LogListings.h"
#include "vortan/log/ListingCommands.h"

#include <optional>
#include <string>

#include "vortan/listing/Listings.h"
#include "vortan/log/LogFile.h"
#include "vortan/log/LogFileCommand.h"
#include "vortan/listing/SymbolLists.h"
#include "vortan/ui/AddressRangePrompt.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/core/Session.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

void BlankMessageRow() { PutTextAttr(2, ScreenLayout.messageRow, std::string(56, ' '), kAttrPanel); }

void ShowWritingTo() { PutText(3, ScreenLayout.promptRow, "Writing to File " + ShortenedFileName(logFileName, kMessageAreaWidth - 16)); }

// True for S (symbol lists), false for D (code listing); any other key is asked again.
bool AskSymbolsOrData() {
  ShowWritingTo();
  ShowSymbolsOrDataQuestion();
  for (;;) {
    const uint8_t key = ReadKeyByte();
    PutText(kSymbolsOrDataAnswerColumn, ScreenLayout.messageRow, std::string(1, static_cast<char>(key)));
    if (key == 'S' || key == 's') return true;
    if (key == 'D' || key == 'd') return false;
    HideCursor();
    ShowError(Message::InvalidInput);
    BlankMessageRow();
    ShowWritingTo();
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

void CodeViewLogCommand() {
  LogFileCommand();
  if (logFileOpen) {
    const bool symbols = AskSymbolsOrData();
    BlankMessageRow();
    if (symbols) {
      WriteSymbolLists();
    } else if (const std::optional<AddressRange> range = AskListingRange()) {
      WriteCodeListing(range->start, range->end);
    }
  }
  ClearMessageLine();
  ShowCursor();
}

void DataViewLogCommand() {
  LogFileCommand();
  if (!logFileOpen) return;
  ShowWritingTo();
  const std::optional<AddressRange> range = AskListingRange();
  if (!range) return;
  WriteDataListing(range->start, range->end);
  WriteLogLine("");
  // The closing empty line is flushed too, so that nothing waits in the buffer between
  // two commands.
  FlushLog();
}

}  // namespace vortan
