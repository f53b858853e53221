/*
 * Puts a one-key question on the prompt row, waits for a key, echoes it in the answer cell and
 * returns the byte as it was read.
 */
#include "vortan/shell/KeyPrompt.h"

#include <string>

#include "vortan/shell/ConsoleServices.h"
#include "vortan/shell/Screen.h"
#include "vortan/shell/Workbench.h"

namespace vortan {

uint8_t AskSelectType() {
  constexpr int kAnswerColumn = 17;
  const int row = ScreenLayout.promptRow;
  PutText(3, row, "Select Type : ");
  ShowCursor();
  MoveCursor(kAnswerColumn, row);
  PutTextAttr(kAnswerColumn, row, " ", kAttrWork);
  const uint8_t key = ReadKeyByte();
  PutText(kAnswerColumn, row, std::string(1, static_cast<char>(key)));
  return key;
}

}  // namespace vortan
