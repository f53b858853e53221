/*
 * Pops up a box of file formats over the saved screen and turns one key into a format letter. A
 * match leaves the screen saved for the caller to restore; any other key is reported and the
 * screen restored here.
 */
#include "vortan/ui/FormatSelection.h"

#include <cctype>
#include <string>

#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/KeyPrompt.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {
constexpr int kBoxLeft = 25, kBoxRight = 56, kBoxFillWidth = 31;
constexpr int kKeyColumn = 30, kLabelColumn = 36;
}  // namespace

char SelectFileFormat(std::span<const FileFormatChoice> choices) {
  SaveWindow();
  ClearMessageLine();
  // The box sits in the middle of the work area: row 9 on a 25-row screen.
  const int top = (ScreenLayout.workArea.bottom - ScreenLayout.workArea.top) / 2 + 1;
  // The five extra rows are the two borders, the title and a blank row on each side of the
  // choices; three choices give 8 rows.
  const int height = static_cast<int>(choices.size()) + 5;
  FillRect(kBoxLeft, top, kBoxFillWidth, height, ' ', kAttrWork);
  DrawBox(kBoxLeft, top, kBoxRight, top + height - 1);
  PutTextAttr(kKeyColumn, top + 1, "File Format Selection", kAttrPanel);
  int row = top + 3;
  for (const FileFormatChoice& choice : choices) {
    PutTextAttr(kKeyColumn, row, std::string("<") + choice.letter + "> ", kAttrKey);
    PutTextAttr(kLabelColumn, row, choice.label, kAttrValue);
    ++row;
  }

  const uint8_t key = AskSelectType();
  const char letter = static_cast<char>(std::toupper(key));
  for (const FileFormatChoice& choice : choices) {
    if (key < 0x80 && letter == choice.letter) return letter;
  }
  // Taken out before ShowError, because a waiting byte would end the hold of its message at once.
  DropScanCode(key);
  HideCursor();
  ShowError(Message::InvalidInput);
  RestoreWindow();
  return 0;
}

}  // namespace vortan
