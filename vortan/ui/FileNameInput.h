#pragma once
// The file-name field of the load, save and LOG prompts: it keeps its width on the screen
// but scrolls, so a long Linux path can be typed and edited, and Tab completes a name.
#include <cstdint>
#include <string>

#include "vortan/ui/FileNameCompletion.h"
#include "vortan/ui/LineInput.h"

namespace vortan {

// The longest name the field takes.
constexpr size_t kMaxFileNameLength = 255;

// Edits `text` in the `width` cells from (x, y) like EditLine with only Enter ending the
// input, and the same keys; the text may be longer than the field, which then shows the
// part around the cursor. Tab completes the name from `list`; a second Tab when several
// names fit shows them in the message row. Trailing blanks are removed from the result.
EditedLine EditFileName(int x, int y, int width, std::string_view start,
                        const DirectoryLister& list = ListDirectory);

// A name as a message shows it in `room` columns: whole when it fits, else "..." and its end,
// so that a long path never runs into the status fields beside the message area.
std::string ShortenedFileName(const std::string& name, size_t room);

// The room a message about a file leaves for the name: the message area is 55 columns.
constexpr size_t kMessageAreaWidth = 55;

}  // namespace vortan
