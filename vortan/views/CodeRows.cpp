/*
 * Places, draws and edits single rows of the disassembly view, working out each screen row from
 * the current layout. The edit field lies over the drawn line, starting at its mnemonic, so the
 * text from EditTextOf appears where it already stood.
 */
#include "vortan/views/CodeRows.h"

#include "vortan/engine/InstructionPrinter.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr uint8_t kAttrCursorLine = ColorAttr(0, 7);
constexpr int kLineColumn = 3;
constexpr size_t kLineWidth = 76;
// The edit field starts where the mnemonic stands and reaches to the frame.
constexpr int kEditColumn = kLineColumn + kLineMnemonicPosition - 1;
constexpr int kEditWidth = 57;
constexpr size_t kEditTextLength = 40;
constexpr std::string_view kPrompt = "Scroll, select function or edit instruction ";

}  // namespace

int RowOfCodeLine(int line) { return ScreenLayout.workArea.top + 1 + line; }

void DrawCodeRow(int line, std::string text, bool highlighted) {
  // Cuts a longer text and pads a shorter one, so the old row is fully overwritten.
  text.resize(kLineWidth, ' ');
  PutTextAttr(kLineColumn, RowOfCodeLine(line), text, highlighted ? kAttrCursorLine : kAttrWork);
}

void ShowCodePrompt() { PutTextAttr(3, ScreenLayout.promptRow, kPrompt, kAttrPanel); }

std::string EditTextOf(const std::string& line) {
  const size_t from = kLineMnemonicPosition - 1;
  // A line that ends before the mnemonic gives an empty text; substr would throw if started past
  // the end.
  return from < line.size() ? line.substr(from, kEditTextLength) : std::string();
}

EditedLine EditCodeRow(int line, const std::string& start, std::span<const uint8_t> endingBytes) {
  const int row = RowOfCodeLine(line);
  // ShowCursor also restores the saved position, so the move to the field has to follow it.
  ShowCursor();
  MoveCursor(kEditColumn, row);
  SetTextColors(0, 7);
  const EditedLine edited = EditLine(kEditColumn, row, kEditWidth, start, false, endingBytes);
  SetTextColors(15, 1);
  return edited;
}

}  // namespace vortan
