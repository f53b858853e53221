/*
 * Settles how a named file is to be written: a name that is no existing file gets its answer at
 * once, with no question drawn. Otherwise keys are read one by one until O, A or C comes, in
 * either case. Another key brings an error, and the question is drawn afresh.
 */
#include "vortan/ui/ConfirmFileWrite.h"

#include <cstdint>
#include <optional>
#include <string>

#include "vortan/platform/DirectoryListing.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr int kAnswerColumn = 53;

void ShowQuestion() {
  const int row = ScreenLayout.messageRow;
  // The text is 50 characters long from column 3, so it ends at column 52 and the answer follows
  // at 53.
  PutText(3, row, "File exists !   Overwrite/Append/Cancel         ? ");
  PutTextAttr(43, row, "<O/A/C>", kAttrKey);
  MoveCursor(kAnswerColumn, row);
  PutTextAttr(kAnswerColumn, row, " ", kAttrWork);
}

void BlankMessageRow() { PutTextAttr(2, ScreenLayout.messageRow, std::string(56, ' '), kAttrPanel); }

// The answer a key gives; nothing for a key that is none of O, A and C.
std::optional<FileWriteChoice> AnswerOfKey(uint8_t key) {
  switch (key) {
    case 'O':
    case 'o':
      return FileWriteChoice::kOverwrite;
    case 'A':
    case 'a':
      return FileWriteChoice::kAppend;
    case 'C':
    case 'c':
      return FileWriteChoice::kCancel;
    default:
      return std::nullopt;
  }
}

}  // namespace

FileWriteChoice ConfirmFileWrite(const std::string& name) {
  ShowCursor();
  if (!NameIsExistingFile(name)) {
    HideCursor();
    return FileWriteChoice::kCreate;
  }
  ShowQuestion();
  for (;;) {
    const uint8_t key = ReadKeyByte();
    PutText(kAnswerColumn, ScreenLayout.messageRow, std::string(1, static_cast<char>(key)));
    if (const std::optional<FileWriteChoice> answer = AnswerOfKey(key)) {
      BlankMessageRow();
      HideCursor();
      return *answer;
    }
    HideCursor();
    ShowError(Message::InvalidInput);
    BlankMessageRow();
    ShowQuestion();
    ShowCursor();
    // F9 arrives as 0 and then 43h, the code of 'C': left waiting, that second byte would answer
    // Cancel.
    DropScanCode(key);
  }
}

}  // namespace vortan
