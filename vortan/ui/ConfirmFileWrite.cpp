#include "vortan/ui/ConfirmFileWrite.h"

#include <string>

#include "vortan/platform/DirectoryListing.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

bool fileExists = false;
bool overwriteFile = false;
bool appendFile = false;

namespace {

constexpr int kAnswerColumn = 53;

void ShowQuestion() {
  const int row = ScreenLayout.messageRow;
  PutText(3, row, "File exists !   Overwrite/Append/Cancel         ? ");
  PutTextAttr(43, row, "<O/A/C>", kAttrKey);
  MoveCursor(kAnswerColumn, row);
  PutTextAttr(kAnswerColumn, row, " ", kAttrWork);
}

void BlankMessageRow() { PutTextAttr(2, ScreenLayout.messageRow, std::string(56, ' '), kAttrPanel); }

}  // namespace

void ConfirmFileWrite(const std::string& name) {
  fileExists = false;
  overwriteFile = false;
  appendFile = false;
  ShowCursor();
  if (!NameIsExistingFile(name)) {
    overwriteFile = true;
    HideCursor();
    return;
  }
  fileExists = true;
  ShowQuestion();
  for (;;) {
    const uint8_t key = ReadKeyByte();
    PutText(kAnswerColumn, ScreenLayout.messageRow, std::string(1, static_cast<char>(key)));
    if (key == 'O' || key == 'o' || key == 'A' || key == 'a' || key == 'C' || key == 'c') {
      overwriteFile = key == 'O' || key == 'o';
      appendFile = key == 'A' || key == 'a';
      BlankMessageRow();
      break;
    }
    HideCursor();
    ShowError(Message::InvalidInput);
    BlankMessageRow();
    ShowQuestion();
    ShowCursor();
    DropScanCode(key);
  }
  HideCursor();
}

}  // namespace vortan
