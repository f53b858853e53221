/*
 * Lets the user pick an entry of the session's MCU table with a single hex key and shows the
 * choice in the bottom panel. The number in currentMcu counts from 1, with 0 for no type. The mask
 * is derived from it and has to be refreshed after the number changes, so the dialog stores the
 * number first, then applies it, and redraws the status field once the saved window is back.
 */
#include "vortan/options/McuSelection.h"

#include <algorithm>
#include <string>

#include "vortan/core/HexText.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/KeyPrompt.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {
// One key chooses a type, so only types 1-F can be listed; that also keeps the window
// on a 25-row screen.
constexpr int kMaxSelectableTypes = 15;
}  // namespace

void ApplyMcuSelection(Session& session) {
  if (session.currentMcu >= 1 && session.currentMcu <= session.symbols.mcus.size()) session.currentMcuMask = McuByNumber(session.symbols.mcus, session.currentMcu).mask;
}

void ShowMcuStatus(const Session& session) {
  const int row = ScreenLayout.promptRow;
  PutTextAttr(61, row, "MCU-Type :         ", kAttrValue);
  PutTextAttr(72, row, std::string(8, ' '), kAttrPanel);
  if (session.currentMcu == 0 || session.currentMcu > session.symbols.mcus.size()) {
    PutText(72, row, "-------");
  } else {
    PutText(72, row, McuByNumber(session.symbols.mcus, session.currentMcu).name.substr(0, 8));
  }
}

void SelectMcuCommand(Session& session) {
  if (session.currentMcu == 0) {
    ShowError(Message::NoMcuType);
    return;
  }
  const int n = std::min(static_cast<int>(session.symbols.mcus.size()), kMaxSelectableTypes);
  const int rows = TheScreen().rows;
  SaveWindow();
  ClearMessageLine();

  // With 25 rows and 15 types top is 4, so the box runs from row 4 to row 23.
  const int top = (rows - n) / 2 - 1;
  FillRect(25, top, 31, n + 4, ' ', kAttrWork);
  DrawBox(25, top, 56, top + n + 4);
  PutTextAttr(26, top + 1, "     Select MCU - Type        ", kAttrPanel);
  PutTextAttr(26, top + n + 3, std::string(30, ' '), kAttrPanel);
  for (int i = 1; i <= n; ++i) {
    const int row = top + i + 2;
    PutTextAttr(35, row, "<", kAttrKey);
    // The limit of 15 keeps the first hex digit at 0, so the last one is enough: type 10 gets the
    // key A.
    PutTextAttr(36, row, HexByte(static_cast<uint8_t>(i)).substr(1), kAttrKey);
    PutTextAttr(37, row, "> ", kAttrKey);
    PutTextAttr(39, row, McuByNumber(session.symbols.mcus, i).name, kAttrValue);
  }

  const uint8_t key = AskSelectType();
  HideCursor();

  const char ch = static_cast<char>(key);
  // A key that is no hex digit becomes 0, which the range test refuses just like the key 0.
  const int digit = IsHexDigit(ch) ? HexDigitValue(ch) : 0;
  if (digit >= 1 && digit <= n) {
    session.currentMcu = static_cast<uint8_t>(digit);
    ApplyMcuSelection(session);
  } else {
    ShowError(Message::InvalidInput);
  }
  DropScanCode(key);

  RestoreWindow();
  ShowMcuStatus(session);
}

}  // namespace vortan
