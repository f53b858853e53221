#pragma once
// The one field editor every typed input goes through, and the hex address prompt.
#include <cstdint>
#include <string>

namespace vortan {

// Edits `text` in the `width` cells from (x, y) with the console's current colours; the
// caller has shown the cursor. Reports how the input ended in exitKey/exitScan (Enter:
// 0Dh/0; Esc: 1Bh/0; an extended key that ends it: 0/scan). With enterOnly only Enter
// ends it. Trailing blanks are removed from the result.
void EditLine(int x, int y, int width, std::string& text, bool& changed, bool enterOnly,
              uint8_t& exitKey, uint8_t& exitScan);

// A 4-digit hex field at (x, y). ok is false when the text is not hex or the input was
// ended by Esc or a function key (so Esc cancels instead of taking half-typed digits).
uint16_t ReadHexWord(int x, int y, bool& ok);

}  // namespace vortan
