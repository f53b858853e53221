#include "vortan/core/Session.h"

namespace vortan {

void Session::Reset() {
  optionSymbols = true;
  optionClearBeforeLoad = true;
  optionLogFormat = false;
  logFileOpen = false;
  logFileName = "VORTAN.LOG";
  fileNameText.clear();
  code.ResetBlocks();
}

}  // namespace vortan
