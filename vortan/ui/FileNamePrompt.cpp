/*
 * Asks for the name of a file to load or save: labels the prompt row by format letter, lets
 * EditFileName run the input on black, then sets blue and hides the cursor.
 */
#include "vortan/ui/FileNamePrompt.h"

#include <string>

#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

// The 15-character label fills columns 3-17, so the field follows it directly.
constexpr int kLabelColumn = 3, kNameColumn = 18, kNameWidth = 39;
constexpr int kBlack = 0, kBlue = 1;

std::string_view FormatName(char format) {
  switch (format) {
    case 'O':
      return "OBJ";
    case 'B':
      return "BIN";
    default:
      return "HEX";
  }
}

}  // namespace

std::string AskFileName(char format, std::string_view offered) {
  const int row = ScreenLayout.promptRow;
  PutText(kLabelColumn, row, std::string(FormatName(format)) + "-Filename : ");
  ShowCursor();
  SetTextBackground(kBlack);
  std::string name = EditFileName(kNameColumn, row, kNameWidth, offered).text;
  SetTextBackground(kBlue);
  HideCursor();
  return name;
}

}  // namespace vortan
