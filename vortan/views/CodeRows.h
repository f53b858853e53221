#pragma once
// The rows of the disassembly view, the same in its plain and its traced lines: a line from
// column 3, 76 columns wide, the cursor row black on light grey; the cursor line edited in
// the field from the mnemonic's column to the frame; and the view's prompt.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "vortan/ui/LineInput.h"

namespace vortan {

// The screen row of work-area row `line` (0 the first).
int RowOfCodeLine(int line);
// Draws `text`, filled with blanks to the row's width, in work-area row `line`.
void DrawCodeRow(int line, std::string text, bool highlighted);
// "Scroll, select function or edit instruction " in the prompt row.
void ShowCodePrompt();
// The mnemonic and operands of a line as the edit field starts with them.
std::string EditTextOf(const std::string& line);
// The edit of the cursor line in work-area row `line`, starting from `start`; `endingBytes`
// are the control keys that end it for the view to act on.
EditedLine EditCodeRow(int line, const std::string& start, std::span<const uint8_t> endingBytes);

}  // namespace vortan
