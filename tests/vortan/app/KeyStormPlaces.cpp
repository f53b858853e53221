/*
 * Reads a copy of the screen to tell which prompt, window or view is waiting for a key, and gives
 * each such place a printable name. FindPlace runs its tests in a fixed order and returns the
 * first match, so moving a test can change the answer. The tests go through Shows, for text at a
 * known column and row, and ShowsAnywhere, for windows; both compare what TextAt reads.
 */
#include "tests/vortan/app/KeyStormPlaces.h"

#include "tests/vortan/support/MemoryConsole.h"

namespace vortan::storm {

std::string TextAt(const ScreenBuffer& screen, int x, int y, int length) {
  return ScreenText(screen, x, y, length);
}

bool Shows(const ScreenBuffer& screen, int x, int y, const std::string& text) {
  // Exactly as many cells are read as the text has characters, and blanks count: "Start Address: "
  // does not match a prompt that reads "Start Address : ".
  return TextAt(screen, x, y, static_cast<int>(text.size())) == text;
}

bool ShowsAnywhere(const ScreenBuffer& screen, const std::string& text) {
  return TextAt(screen, 1, 1, screen.CellCount()).find(text) != std::string::npos;
}

std::string TrimRight(std::string text) {
  const size_t end = text.find_last_not_of(' ');
  // "AB" with two blanks behind it gives end = 1 and is cut from index 2; a text that is empty or
  // all blanks gives npos and is erased from 0.
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

Place FindPlace(const ScreenBuffer& s, Place lastFormatSelection) {
  // Rows count from 1: with 25 rows the prompt row is 23 and the message row 24.
  const int prompt = s.rows - 2;
  const int message = s.rows - 1;
  // Questions and address prompts of the message row stand over whatever the prompt row says.
  if (Shows(s, 3, message, "File exists !")) return Place::kFileExists;
  const std::string messageText = TextAt(s, 3, message, 55);
  if (messageText.find("Add to LOG-File") != std::string::npos) return Place::kLogCloseOrAdd;
  if (messageText.find("Data to LOG-File") != std::string::npos) return Place::kLogSymbolsOrData;
  // The load and the save command ask with the same words; which one runs is known from
  // the format selection that came before.
  const bool loading = lastFormatSelection == Place::kLoadFormat;
  if (Shows(s, 3, message, "Start Address: ")) {
    if (loading) return Place::kLoadBinAddress;
    // The start address prompt matches in both stages, so the end address prompt beside it
    // decides.
    return Shows(s, 25, message, "End Address : ") ? Place::kSaveEnd : Place::kSaveStart;
  }
  if (Shows(s, 3, message, "Start Address : ")) {
    return Shows(s, 26, message, "End Address : ") ? Place::kLogRangeEnd : Place::kLogRangeStart;
  }
  if (Shows(s, 3, prompt, "Start Address : ")) return Place::kViewAddress;
  if (Shows(s, 3, prompt, "LOG-File Name : ")) return Place::kLogName;
  for (const char* name : {"HEX-Filename : ", "OBJ-Filename : ", "BIN-Filename : "}) {
    if (Shows(s, 3, prompt, name)) return loading ? Place::kLoadName : Place::kSaveName;
  }
  if (Shows(s, 3, prompt, "Select Type : ")) {
    if (ShowsAnywhere(s, "Select MCU - Type")) return Place::kMcuSelection;
    if (ShowsAnywhere(s, "File Format Selection")) {
      // Both format selections share the title and the prompt; the OBJ line in the window marks
      // the load.
      return ShowsAnywhere(s, "OBJ-File Format") ? Place::kLoadFormat : Place::kSaveFormat;
    }
  }
  // Pop-ups of the main menu and the views.
  if (ShowsAnywhere(s, "Selection of different Options")) return Place::kOptions;
  if (ShowsAnywhere(s, "1k block filled")) return Place::kCodeRamMap;
  // The column heads stand ten columns apart, one for each 10h: F0 is seven steps after 80, at 1 +
  // 7 * 10 = 71.
  if (Shows(s, 1, 6, "80") && Shows(s, 11, 6, "90") && Shows(s, 71, 6, "F0")) return Place::kRegisterMap;
  if (ShowsAnywhere(s, "D I S A S S E M B L E R") && ShowsAnywhere(s, " Press Key ")) return Place::kTitle;
  // The prompts of the views and the main menu are tested last, so a pop-up wins over them.
  if (Shows(s, 3, prompt, "Scroll, select function or edit instruction")) return Place::kDisassembly;
  if (Shows(s, 3, prompt, "Scroll, select function or input HEX/ASCII value")) return Place::kHexDump;
  if (Shows(s, 3, prompt, "Select Base Function")) return Place::kMainMenu;
  return Place::kUnknown;
}

const char* PlaceName(Place place) {
  switch (place) {
    case Place::kTitle: return "title";
    case Place::kMainMenu: return "main menu";
    case Place::kLoadFormat: return "load format";
    case Place::kSaveFormat: return "save format";
    case Place::kMcuSelection: return "MCU selection";
    case Place::kLoadName: return "load name";
    case Place::kLoadBinAddress: return "BIN start address";
    case Place::kSaveName: return "save name";
    case Place::kFileExists: return "file exists";
    case Place::kSaveStart: return "save start";
    case Place::kSaveEnd: return "save end";
    case Place::kDisassembly: return "disassembly view";
    case Place::kHexDump: return "hex dump view";
    case Place::kViewAddress: return "view start address";
    case Place::kLogName: return "LOG name";
    case Place::kLogCloseOrAdd: return "LOG close or add";
    case Place::kLogSymbolsOrData: return "LOG symbols or data";
    case Place::kLogRangeStart: return "LOG range start";
    case Place::kLogRangeEnd: return "LOG range end";
    case Place::kOptions: return "options";
    case Place::kCodeRamMap: return "Code-RAM map";
    case Place::kRegisterMap: return "register map";
    case Place::kUnknown: return "unknown";
  }
  return "?";
}

}  // namespace vortan::storm
