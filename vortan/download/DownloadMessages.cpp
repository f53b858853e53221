/*
 * Puts the download's texts into the bottom panel: a message holds up its caller for the whole
 * hold time and then goes, while a status line returns at once and stays.
 */
#include "vortan/download/DownloadMessages.h"

#include <string>
#include <vector>

#include "vortan/download/DownloadTexts.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr int kTextColumn = 3;

}  // namespace

void ShowDownloadMessage(std::string_view text, bool fault, int holdMs) {
  ClearMessageLine();
  const std::vector<std::string> lines = WrapText(text, kMessageAreaWidth, 2);
  // One line stands in the message row, as every message does; a second one below the first.
  const int firstRow = lines.size() > 1 ? ScreenLayout.promptRow : ScreenLayout.messageRow;
  for (size_t i = 0; i < lines.size(); ++i) {
    PutTextAttr(kTextColumn, firstRow + static_cast<int>(i), lines[i], kAttrKey);
  }
  if (fault) {
    Beep(holdMs);
  } else {
    Pause(holdMs);
  }
  ClearMessageLine();
}

void ShowDownloadStatus(std::string_view text) {
  // The whole row is blanked first, as a shorter text would leave the tail of a longer one
  // standing. The text itself is cut at the area's width.
  const std::string blanks(kMessageAreaWidth, ' ');
  PutTextAttr(kTextColumn, ScreenLayout.messageRow, blanks, kAttrPanel);
  PutTextAttr(kTextColumn, ScreenLayout.messageRow, text.substr(0, kMessageAreaWidth), kAttrKey);
}

}  // namespace vortan
