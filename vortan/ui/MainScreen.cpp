#include "vortan/ui/MainScreen.h"

#include <array>
#include <string>
#include <string_view>

#include "vortan/core/CodeMemory.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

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

}  // namespace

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

void ShowUnsavedMark(const CodeMemory& code) {
  PutText(kUnsavedMarkColumn, ScreenLayout.promptRow, code.HasUnsavedChanges() ? "*" : " ");
}

}  // namespace vortan
