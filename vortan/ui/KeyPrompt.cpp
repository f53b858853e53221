/*
 * Asks one-key questions and reads each answer as a single byte. AskDespiteUnsavedChanges puts the
 * yes/no question of AskDespite for code memory first and then for the notes, and gives up at the
 * first no.
 */
#include "vortan/ui/KeyPrompt.h"

#include <string>

#include "vortan/core/Session.h"

#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Messages.h"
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

namespace {

bool AskDespite(std::string_view what, std::string_view action) {
  const std::string question = std::string(what) + " !   " + std::string(action) + " anyway <Y/N> ? ";
  // The answer cell comes right after the question's last blank: "Notes are not written" with
  // "Exit" makes 46 characters, so column 49.
  const int answerColumn = 3 + static_cast<int>(question.size());
  const int row = ScreenLayout.messageRow;
  ClearMessageLine();
  PutText(3, row, question);
  // Finds the key letters by the first '<', so neither `what` nor `action` may contain one.
  PutTextAttr(3 + static_cast<int>(question.find('<')), row, "<Y/N>", kAttrKey);
  MoveCursor(answerColumn, row);
  PutTextAttr(answerColumn, row, " ", kAttrWork);
  ShowCursor();
  const uint8_t key = ReadKeyByte();
  // The scan code of an extended key is part of the answer, not a key for the menu.
  DropScanCode(key);
  HideCursor();
  return key == 'Y' || key == 'y';
}

}  // namespace

bool AskDespiteUnsavedChanges(const Session& session, std::string_view action) {
  if (session.code.HasUnsavedChanges() && !AskDespite("Code memory is not saved", action)) return false;
  // With no unwritten notes the left side is already true and no question appears.
  return !session.notes.Unwritten() || AskDespite("Notes are not written", action);
}

}  // namespace vortan
