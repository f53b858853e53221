#include "vortan/views/StartAddress.h"

#include "vortan/ui/LineInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/Workbench.h"

namespace vortan {

bool startAddressPending = true;

uint16_t AskStartAddress(bool& ok) {
  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "Start Address : ");
  return ReadHexWord(19, ScreenLayout.promptRow, ok);
}

void HideViewCursor() {
  if (TheScreen().CursorVisible()) HideCursor();
}

}  // namespace vortan
