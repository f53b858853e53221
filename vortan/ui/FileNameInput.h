#pragma once
// The file-name field of the load, save and LOG prompts: it keeps its width on the screen
// but scrolls, so a long Linux path can be typed and edited, and Tab completes a name.
#include <cstdint>
#include <string>

#include "vortan/ui/FileNameCompletion.h"

namespace vortan {

// The longest name the field takes.
constexpr size_t kMaxFileNameLength = 255;

// Edits `text` in the `width` cells from (x, y) like EditLine with only Enter ending the
// input, and the same keys; the text may be longer than the field, which then shows the
// part around the cursor. Tab completes the name from `list`; a second Tab when several
// names fit shows them in the message row. Trailing blanks are removed from the result.
void EditFileName(int x, int y, int width, std::string& text, bool& changed, uint8_t& exitKey,
                  uint8_t& exitScan, const DirectoryLister& list = ListDirectory);

}  // namespace vortan
