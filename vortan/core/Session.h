#pragma once
// The session's state beside code memory: the options, the MCU selection and symbol tables
// in use, the LOG file's state and the file name last used. It lives for the whole run.
#include <cstdint>
#include <string>

namespace vortan {

// Options and selections.
extern bool optionSymbols;
extern bool optionClearBeforeLoad;
extern bool optionLogFormat;  // false = Listing, true = Assembler
extern bool symbolFileLoaded;
extern uint8_t currentMcu;  // 1-based; 0 = none
extern uint16_t currentMcuMask;

// LOG file state.
extern bool logFileOpen;
extern std::string logFileName;

// The file name the load and save commands last used.
extern std::string fileNameText;

// Puts options, states and block flags to their start-up values (code memory untouched).
void ResetWorkbenchState();

}  // namespace vortan
