#include "vortan/log/LogFileCommand.h"

#include <string>

#include "vortan/log/LogFile.h"
#include "vortan/ui/ConfirmFileWrite.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr int kNameColumn = 19, kNameWidth = 38;
constexpr int kCloseOrAddAnswerColumn = 38;
constexpr int kWhite = 15, kBlack = 0, kBlue = 1;

void BlankMessageRow() { PutTextAttr(2, ScreenLayout.messageRow, std::string(56, ' '), kAttrPanel); }

void ShowAnswerCell(int column) {
  MoveCursor(column, ScreenLayout.messageRow);
  PutTextAttr(column, ScreenLayout.messageRow, " ", kAttrWork);
}

void ShowCloseOrAddQuestion() {
  const int row = ScreenLayout.messageRow;
  PutText(3, row, "    Close or     Add to LOG-File ? ");
  PutTextAttr(3, row, "<C>", kAttrKey);
  PutTextAttr(16, row, "<A>", kAttrKey);
  ShowAnswerCell(kCloseOrAddAnswerColumn);
}

// Asks for the name and opens the file. The name is checked, opened and shown exactly as
// typed: on a file system that tells upper from lower case, any change would open another
// file than the one the user was asked about.
void OpenDialog(Session& session) {
  ClearMessageLine();
  PutText(3, ScreenLayout.promptRow, "LOG-File Name : ");
  ShowCursor();
  SetTextColors(kWhite, kBlack);
  const std::string name = EditFileName(kNameColumn, ScreenLayout.promptRow, kNameWidth, session.logFileName).text;
  SetTextColors(kWhite, kBlue);
  HideCursor();

  if (name.empty()) {
    ShowError(Message::FileAccessError);
    session.logFileName = "VORTAN.LOG";
    return;
  }
  const FileWriteChoice choice = ConfirmFileWrite(name);
  if (choice == FileWriteChoice::kCancel) {
    session.logFileName = "VORTAN.LOG";
    return;
  }
  if (!OpenLogFile(session, name, choice == FileWriteChoice::kAppend)) {
    ShowError(Message::FileAccessError);
    session.logFileName = "VORTAN.LOG";
    return;
  }
  session.logFileName = name;
  ShowLogStatus(session);
  // The header reaches the file at once, so that it is there however the program ends.
  FlushLog(session);
}

void CloseOrAddDialog(Session& session) {
  ClearMessageLine();
  ShowCursor();
  ShowCloseOrAddQuestion();
  for (;;) {
    const uint8_t key = ReadKeyByte();
    PutText(kCloseOrAddAnswerColumn, ScreenLayout.messageRow, std::string(1, static_cast<char>(key)));
    if (key == 'A' || key == 'a') return;
    if (key == 'C' || key == 'c') {
      CloseLogFile(session);
      ShowLogStatus(session);
      session.logFileName = "VORTAN.LOG";
      return;
    }
    HideCursor();
    ShowError(Message::InvalidInput);
    BlankMessageRow();
    ShowCloseOrAddQuestion();
    ShowCursor();
    DropScanCode(key);
  }
}

}  // namespace

void LogFileCommand(Session& session) {
  if (session.LogFileOpen()) {
    CloseOrAddDialog(session);
  } else {
    OpenDialog(session);
  }
  ClearMessageLine();
  ShowCursor();
}

void ShowSymbolsOrDataQuestion() {
  const int row = ScreenLayout.messageRow;
  PutText(3, row, "Writing     Symbols or     Data to LOG-File ? ");
  PutTextAttr(11, row, "<S>", kAttrKey);
  PutTextAttr(26, row, "<D>", kAttrKey);
  ShowAnswerCell(kSymbolsOrDataAnswerColumn);
}

}  // namespace vortan
