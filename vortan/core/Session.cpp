#include "vortan/core/Session.h"

namespace vortan {

void Session::Reset() {
  optionSymbols = true;
  optionClearBeforeLoad = true;
  optionLogFormat = LogFormat::kListing;
  logFileOpen = false;
  logFile.reset();  // the flag and the handle never disagree
  logFileName = "VORTAN.LOG";
  fileNameText.clear();
  lastSearch.clear();
  recoveryFile.clear();
}

}  // namespace vortan
