/*
 * Reads keys at the main menu and runs the matching command on the Session that is passed through
 * every call. The loop offers each key to undo and redo first, then looks it up in a fixed table,
 * and repaints the prompt once the key is dealt with. Only Esc makes the lookup return false, and
 * the loop then ends only if the exit is confirmed.
 */
#include "vortan/app/MainMenu.h"

#include <array>

#include "vortan/download/DownloadCommand.h"
#include "vortan/download/DownloadSettingsDialog.h"
#include "vortan/loadsave/LoadCommand.h"
#include "vortan/loadsave/SaveCommand.h"
#include "vortan/maps/CodeRamMap.h"
#include "vortan/maps/RegisterMap.h"
#include "vortan/options/McuSelection.h"
#include "vortan/options/OptionsDialog.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/KeyPrompt.h"
#include "vortan/ui/MainScreen.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"
#include "vortan/ui/UndoKeys.h"
#include "vortan/views/DisassemblyView.h"
#include "vortan/views/HexDumpView.h"

namespace vortan {

namespace {

struct MenuCommand {
  uint8_t key;        // scan code of the function key; ";" to "B" and "R" share these values
  void (*run)(Session& session);
};

// The download keys, beyond the function keys of the menu panel.
constexpr uint8_t kKeyCtrlD = 0x04, kKeyCtrlL = 0x0C;

// Tested in this order.
constexpr std::array<MenuCommand, 11> kCommands{{
    {kScanF1, LoadCommand},
    {kScanF2, SaveCommand},
    {kScanF3, SelectMcuCommand},
    {kScanF4, RunDisassemblyView},
    {kScanF5, RunHexDumpView},
    {kScanF6, [](Session& session) { ShowCodeRamInfo(session.code); }},
    {kScanF7, OptionsDialog},
    {kScanIns, [](Session& session) { ShowRegisterMap(session.symbols.sfrs, session.currentMcuMask); }},
    {kScanF8, [](Session& session) { ShowRegisterMap(session.symbols.sfbs, session.currentMcuMask); }},
    {kKeyCtrlL, DownloadCommand},
    {kKeyCtrlD, DownloadSettingsDialog},
}};

}  // namespace

bool DispatchMainMenuKey(Session& session, uint8_t key) {
  for (const MenuCommand& command : kCommands) {
    if (command.key == key) {
      command.run(session);
      return true;
    }
  }
  if (key == kKeyEsc) return false;
  ShowError(Message::InvalidInput);
  return true;
}

void ShowMainMenuPrompt(const Session& session) {
  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "Select Base Function ");
  ShowUnsavedMark(session.code);
}

bool ConfirmExit(const Session& session) {
  return AskDespiteUnsavedChanges(session, "Exit");
}

void MainMenuLoop(Session& session) {
  for (;;) {
    uint8_t key = ReadKeyByte();
    // Tested on the first byte, before a leading 0 is followed up, so a scan code with the same
    // value as an undo key is not taken for one.
    if (IsUndoKey(key)) {
      UndoOrRedo(session, key);
    } else {
      if (key == 0) key = ReadKeyByte();
      // ConfirmExit runs only after Esc, since && stops at the true returned for other keys; a
      // refused exit goes on to the prompt like a finished command.
      if (!DispatchMainMenuKey(session, key) && ConfirmExit(session)) return;
    }
    ShowMainMenuPrompt(session);
  }
}

}  // namespace vortan
