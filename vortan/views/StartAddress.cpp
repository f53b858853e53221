/*
 * Prompts for a start address and hides a cursor still showing.
 */
#include "vortan/views/StartAddress.h"

#include "vortan/ui/LineInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

std::optional<uint16_t> AskStartAddress() {
  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "Start Address : ");
  // Column 19 follows the 16-character label begun at column 3.
  return ReadHexWord(19, ScreenLayout.promptRow);
}

void HideViewCursor() {
  if (TheScreen().CursorVisible()) HideCursor();
}

}  // namespace vortan
