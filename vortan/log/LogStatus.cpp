#include "vortan/log/LogStatus.h"

#include <string>

#include "vortan/ui/Screen.h"
#include "vortan/ui/Workbench.h"

namespace vortan {

void ShowLogStatus() {
  const int row = ScreenLayout.messageRow;
  PutText(59, row, std::string(21, ' '));
  PutTextAttr(59, row, "  LOG-File : ", kAttrValue);
  PutText(72, row, logFileOpen ? "opened" : "closed");
}

// The LOG file cannot be opened yet, so there is nothing to close.
void CloseLogAtExit() { logFileOpen = false; }

}  // namespace vortan
