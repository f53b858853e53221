#include "vortan/core/Session.h"

#include "vortan/core/CodeMemory.h"

namespace vortan {

bool optionSymbols = true;
bool optionClearBeforeLoad = true;
bool optionLogFormat = false;
bool symbolFileLoaded = false;
uint8_t currentMcu = 0;
uint16_t currentMcuMask = 0;
bool logFileOpen = false;
std::string logFileName = "VORTAN.LOG";
std::string fileNameText;

void ResetWorkbenchState() {
  optionSymbols = true;
  optionClearBeforeLoad = true;
  optionLogFormat = false;
  logFileOpen = false;
  logFileName = "VORTAN.LOG";
  fileNameText.clear();
  Code().ResetBlocks();
}

}  // namespace vortan
