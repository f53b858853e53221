#include "vortan/app/StartUp.h"

#include <array>
#include <cstdio>
#include <string_view>

#include "vortan/log/LogFile.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/app/MainMenu.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/Workbench.h"
#include "vortan/symbols/McuSelection.h"
#include "vortan/symbols/SymbolFile.h"

namespace vortan {

namespace {

constexpr std::string_view kVersionLine = "          Version  V3.0        ";
static_assert(kVersionLine.size() == 31, "the version line fills 31 columns of the title window");

// The logo: six letters of 7 columns with one-column gaps, 47 columns from column 18,
// rows 10-15. '#' is a full block, the other marks the double-line pieces of the shadow.
constexpr int kLogoColumn = 18;
constexpr int kLogoRow = 10;
constexpr int kLetterWidth = 7;
constexpr std::array<std::string_view, 6> kLogo{{
    "#7   #7 ######7 #####7  ######7 #####7  ##7  #7",
    "#|   #| #+===#| #+==#|  L==#+=J #+==#|  ###7 #|",
    "#|   #| #|   #| #####+J    #|   #####|  #+#7 #|",
    "L#7 #+J #|   #| #+==#7     #|   #+==#|  #|L#7#|",
    " L###+J ######| #|  #|     #|   #|  #|  #| L##|",
    "  L==J  L=====J LJ  LJ     LJ   LJ  LJ  LJ  L=J",
}};

uint8_t LogoGlyph(char mark) {
  switch (mark) {
    case '#': return 219;  // full block
    case '+': return 201;  // double down-right corner
    case '7': return 187;  // double down-left corner
    case 'L': return 200;  // double up-right corner
    case 'J': return 188;  // double up-left corner
    case '=': return 205;  // double horizontal
    case '|': return 186;  // double vertical
    default: return ' ';
  }
}

void DrawLogo() {
  for (size_t row = 0; row < kLogo.size(); ++row) {
    const std::string_view line = kLogo[row];
    for (size_t column = 0; column < line.size(); ++column) {
      PutTextAttr(kLogoColumn + static_cast<int>(column), kLogoRow + static_cast<int>(row),
                  std::string(1, static_cast<char>(LogoGlyph(line[column]))), kAttrPanel);
    }
  }
  // The gaps between the letters show the black work area, so each letter stands alone.
  for (int gap = 1; gap < 6; ++gap) {
    const int column = kLogoColumn + gap * (kLetterWidth + 1) - 1;
    FillRect(column, kLogoRow, 1, static_cast<int>(kLogo.size()), ' ', kAttrWork);
  }
}

struct MenuEntry {
  int keyColumn, row;
  std::string_view key;
  int labelColumn;
  std::string_view label;
};

constexpr std::array<MenuEntry, 8> kMenu{{
    {3, 2, "<F1>", 8, "Load File"},
    {3, 3, "<F2>", 8, "Save File"},
    {3, 4, "<F3>", 8, "Select MCU"},
    {21, 2, "<F4>", 26, "Disassembler"},
    {21, 3, "<F5>", 26, "HEX-Dump"},
    {21, 4, "<F6>", 26, "Code-RAM Info"},
    {42, 2, "<F7>", 48, "Options"},
    {42, 4, "<Esc>", 48, "Exit to DOS"},
}};

void ReadAnyKey() {
  if (ReadKeyByte() == 0) ReadKeyByte();
}

}  // namespace

int PrepareWorkbench() {
  std::string error;
  if (LoadSymbolFile(error) == SymbolFileStatus::kReadError) {
    std::fprintf(stderr, "vortan: cannot read the symbol definition file %s\n", error.c_str());
    return 1;
  }
  if (!AllocateCodeMemory()) {
    std::printf("Insufficient memory !  Program aborted\n");
    return 1;
  }
  return 0;
}

void ShowTitleScreen() {
  const int cols = ScreenLayout.screen.right;
  const int rows = ScreenLayout.screen.bottom;
  SetTextColors(15, 1);
  ClearScreen();
  DrawFrame(1, 1, cols, rows);
  DrawFrame(1, 5, cols, rows - 3);
  PutChar(1, 5, 204);
  PutChar(1, rows - 3, 204);
  PutChar(cols, 5, 185);
  PutChar(cols, rows - 3, 185);
  PutChar(58, rows - 3, 203);
  PutChar(58, rows, 202);
  PutChar(58, rows - 2, 186);
  PutChar(58, rows - 1, 186);
  FillRect(2, 6, cols - 2, rows - 9, 178, 0x03);

  const int t = rows / 2 - 5;
  const int b = rows / 2 + 8;
  FillRect(20, t, 42, b - t + 1, ' ', 0x04);
  DrawFrame(20, t, 61, b);
  PutTextAttr(26, t + 2, "   D I S A S S E M B L E R", 0x0E);
  PutTextAttr(26, t + 3, "             with", 0x0E);
  PutTextAttr(26, t + 4, " One-Line  A s s e m b l e r", 0x0E);
  PutTextAttr(26, t + 6, "             for", 0x0F);
  PutTextAttr(26, t + 7, "           8 0 5 1   ", 0x0F);
  PutTextAttr(26, t + 8, "          compatible", 0x0F);
  PutTextAttr(26, t + 9, "    8-Bit Microcontrollers", 0x0F);
  PutTextAttr(25, t + 11, kVersionLine, 0x0E);
  PutTextAttr(35, t + 13, " Press Key ", 0x07);

  ReadAnyKey();
  DrawMainMenu();
}

void DrawMainMenu() {
  const int cols = ScreenLayout.screen.right;
  const int rows = ScreenLayout.screen.bottom;
  FillRect(2, 6, cols - 2, rows - 9, ' ', kAttrWork);
  FillRectChar(2, 2, 78, 3, ' ');
  DrawLogo();
  for (const MenuEntry& entry : kMenu) {
    PutTextAttr(entry.keyColumn, entry.row, entry.key, kAttrKey);
    PutTextAttr(entry.labelColumn, entry.row, entry.label, kAttrValue);
  }
  PutTextAttr(70, 4, "Main-Menu", kAttrKey);
  PutText(3, ScreenLayout.promptRow, "Select Base Function");
}

int RunWorkbench(const std::vector<std::string>& arguments) {
  const int startTextMode = GetTextMode();
  ResetWorkbenchState();
  currentMcu = 0;
  currentMcuMask = 0;
  for (const std::string& argument : arguments) {
    if (argument == "/43") SetTextMode(kTallTextMode);
  }
  ComputeScreenLayout(kScreenColumns, TheScreen().rows);
  HideCursor();
  ShowTitleScreen();

  if (symbolFileLoaded) {
    currentMcu = 1;
    ApplyMcuSelection();
  } else {
    ShowError(Message::SymbolFileUnavailable);
    optionSymbols = false;
    currentMcu = 0;
  }
  ShowMcuStatus();
  ShowLogStatus();

  MainMenuLoop();

  ShowCursor();
  SetTextMode(startTextMode);
  CloseLogAtExit();
  return 0;
}

}  // namespace vortan
