#include "vortan/app/StartUp.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

#include "vortan/app/MainMenu.h"
#include "vortan/loadsave/LoadCommand.h"
#include "vortan/loadsave/NotesFile.h"
#include "vortan/loadsave/RecoveryFile.h"
#include "vortan/log/LogFile.h"
#include "vortan/options/McuSelection.h"
#include "vortan/symbols/SymbolFile.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/FileNameInput.h"
#include "vortan/ui/MainScreen.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr std::string_view kVersionLine = "          Version  V3.0        ";
static_assert(kVersionLine.size() == 31, "the version line fills 31 columns of the title window");

void ReadAnyKey() {
  if (ReadKeyByte() == 0) ReadKeyByte();
}

// A symbol definition file that was found but gave no MCU type hides every other one, so
// the message row says which file it was and why, until the first command.
void ShowSymbolFileProblem(const Session& session) {
  const std::string why = ": " + session.symbolFileProblem;
  const size_t room = kMessageAreaWidth > why.size() ? kMessageAreaWidth - why.size() : 0;
  PutText(3, ScreenLayout.messageRow,
          (ShortenedFileName(session.symbolFilePath, room) + why).substr(0, kMessageAreaWidth));
}

// A recovery file of an earlier run that a signal ended: the message row says so until the
// first command, and F1 offers the file as the HEX file name.
void LookForRecoveryFile(Session& session) {
  const std::optional<std::string> found = NewestRecoveryFile(RecoveryDirectory());
  if (!found) return;
  session.recoveryFile = *found;
  PutTextAttr(3, ScreenLayout.messageRow, kRecoveryFileFound, kAttrKey);
}

}  // namespace

int PrepareWorkbench(Session& session) {
  const SymbolFileLoad symbols = LoadSymbolFile(session);
  if (symbols.status == SymbolFileStatus::kReadError) {
    std::fprintf(stderr, "vortan: cannot read the symbol definition file %s\n",
                 SymbolFileProblemText(symbols).c_str());
    return 1;
  }
  if (!session.code.Allocate()) {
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

int RunWorkbench(Session& session, bool tallScreen, const std::optional<StartFile>& file) {
  const int startTextMode = GetTextMode();
  session.Reset();
  // The notes of a loaded file are written beside it after every change of theirs.
  session.notes.SetStore(WriteNotesFile);
  session.currentMcu = 0;
  session.currentMcuMask = 0;
  if (tallScreen) SetTextMode(kTallTextMode);
  ComputeScreenLayout(kScreenColumns, TheScreen().rows);
  HideCursor();
  ShowTitleScreen();

  if (session.symbolFileLoaded) {
    session.currentMcu = 1;
    ApplyMcuSelection(session);
  } else {
    ShowError(Message::SymbolFileUnavailable);
    if (!SymbolFileProblemText(session).empty()) ShowSymbolFileProblem(session);
    session.optionSymbols = false;
    session.currentMcu = 0;
  }
  ShowMcuStatus(session);
  ShowLogStatus(session);
  LookForRecoveryFile(session);
  if (file) {
    LoadNamedFile(session, file->name, file->format, file->binStart);
    ShowMainMenuPrompt(session);
  }

  MainMenuLoop(session);

  // Closed while the screen is still there to show a failure.
  CloseLogAtExit(session);
  ShowCursor();
  SetTextMode(startTextMode);
  return 0;
}

}  // namespace vortan
