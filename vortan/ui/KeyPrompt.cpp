#include "vortan/ui/KeyPrompt.h"

#include <string>

#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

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
