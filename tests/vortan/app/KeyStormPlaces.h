#pragma once
// Where in the workbench a key is about to be read, told from the screen alone, the way a
// user tells it: by the prompt, the question or the window that stands there.
#include <string>

#include "vortan/platform/ScreenBuffer.h"

namespace vortan::storm {

enum class Place {
  kTitle,
  kMainMenu,
  kLoadFormat,
  kSaveFormat,
  kMcuSelection,
  kLoadName,
  kLoadBinAddress,
  kSaveName,
  kFileExists,
  kSaveStart,
  kSaveEnd,
  kDisassembly,
  kHexDump,
  kViewAddress,
  kLogName,
  kLogCloseOrAdd,
  kLogSymbolsOrData,
  kLogRangeStart,
  kLogRangeEnd,
  kOptions,
  kCodeRamMap,
  kRegisterMap,
  kUnknown,
};

// `lastFormatSelection` is the place of the last file format selection (kLoadFormat or
// kSaveFormat): the two commands share their prompts.
Place FindPlace(const ScreenBuffer& screen, Place lastFormatSelection);
const char* PlaceName(Place place);

// Screen text helpers over a copy of the screen.
std::string TextAt(const ScreenBuffer& screen, int x, int y, int length);
bool Shows(const ScreenBuffer& screen, int x, int y, const std::string& text);
bool ShowsAnywhere(const ScreenBuffer& screen, const std::string& text);
std::string TrimRight(std::string text);

}  // namespace vortan::storm
