#include "vortan/log/LogListings.h"
#include "vortan/log/ListingCommands.h"

#include <string>

#include "vortan/listing/Listings.h"
#include "vortan/log/LogFile.h"
#include "vortan/log/LogFileCommand.h"
#include "vortan/listing/SymbolLists.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/LineInput.h"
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

}  // namespace

ListingRange AskListingRange() {
  const int row = ScreenLayout.messageRow;
  ListingRange range;
  PutText(3, row, "Start Address : ");
  const std::optional<uint16_t> start = ReadHexWord(19, row);
  std::optional<uint16_t> end;
  if (start) {
    PutText(26, row, "End Address : ");
    end = ReadHexWord(40, row);
  }
  if (!start || !end) {
    ShowError(Message::InvalidAddress);
    return {};
  }
  range.start = *start;
  range.end = *end;
  if (range.end < range.start) {
    ShowError(Message::StartAfterEnd);
    return {};
  }
  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "LOG-File is created ...");
  // The listing is written without a wait for a key, so the text is shown now: it stands
  // for the whole write, however long the file system takes.
  ShowScreenNow();
  range.accepted = true;
  return range;
}

void CodeViewLogCommand(Session& session) {
  LogFileCommand(session);
  if (session.logFileOpen) {
    const bool symbols = AskSymbolsOrData(session);
    BlankMessageRow();
    if (symbols) {
      WriteSymbolLists(session);
    } else if (const ListingRange range = AskListingRange(); range.accepted) {
      WriteCodeListing(session, range.start, range.end);
    }
  }
  ClearMessageLine();
  ShowCursor();
}

void DataViewLogCommand(Session& session) {
  LogFileCommand(session);
  if (!session.logFileOpen) return;
  ShowWritingTo(session);
  const ListingRange range = AskListingRange();
  if (!range.accepted) return;
  WriteDataListing(session, range.start, range.end);
  WriteLogLine(session, "");
  // The closing empty line is flushed too, so that nothing waits in the buffer between
  // two commands.
  FlushLog(session);
}

}  // namespace vortan
