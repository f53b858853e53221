#include "vortan/core/Session.h"

namespace vortan {

void Session::Reset() {
  optionSymbols = true;
  optionClearBeforeLoad = true;
  optionLogFormat = LogFormat::kListing;
  logFile.reset();
  logFileName = "VORTAN.LOG";
  fileNameText.clear();
  lastSearch.clear();
  recoveryFile.clear();
}

}  // namespace vortan
