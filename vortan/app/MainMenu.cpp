#include "vortan/app/MainMenu.h"

#include <array>

#include "vortan/maps/CodeRamMap.h"
#include "vortan/maps/OptionsDialog.h"
#include "vortan/maps/RegisterMap.h"
#include "vortan/objfile/LoadCommand.h"
#include "vortan/objfile/SaveCommand.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/Workbench.h"
#include "vortan/symbols/McuSelection.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/views/DisassemblyView.h"
#include "vortan/views/HexDumpView.h"

namespace vortan {

namespace {

struct MenuCommand {
  uint8_t key;        // scan code of the function key; ";" to "B" and "R" share these values
  void (*run)();
};

// Tested in this order.
constexpr std::array<MenuCommand, 9> kCommands{{
    {kScanF1, LoadCommand},
    {kScanF2, SaveCommand},
    {kScanF3, SelectMcuCommand},
    {kScanF4, RunDisassemblyView},
    {kScanF5, RunHexDumpView},
    {kScanF6, ShowCodeRamInfo},
    {kScanF7, OptionsDialog},
    {kScanIns, [] { ShowRegisterMap(SfrTable); }},
    {kScanF8, [] { ShowRegisterMap(SfbTable); }},
}};

}  // namespace

bool DispatchMainMenuKey(uint8_t key) {
  for (const MenuCommand& command : kCommands) {
    if (command.key == key) {
      command.run();
      return true;
    }
  }
  if (key == kKeyEsc) return false;
  ShowError(Message::InvalidInput);
  return true;
}

void ShowMainMenuPrompt() {
  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "Select Base Function ");
}

void MainMenuLoop() {
  for (;;) {
    uint8_t key = ReadKeyByte();
    if (key == 0) key = ReadKeyByte();
    if (!DispatchMainMenuKey(key)) return;
    ShowMainMenuPrompt();
  }
}

}  // namespace vortan
