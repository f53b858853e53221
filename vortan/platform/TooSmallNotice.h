#pragma once
// The notice shown instead of the screen while the terminal is smaller than the screen
// needs: the sizes, and Ctrl-C as the way out (which, with unsaved work, keeps that work in a
// recovery file first). Pure: the lines to write, word-wrapped to the
// terminal's width and no more than its height.
#include <string>
#include <vector>

namespace vortan {

struct TerminalSize {
  int width;
  int height;
};

// The fullest wording whose words fit `here` (the notice wraps at blanks); on a terminal too
// small even for the shortest one, that one cut to the size. With `workAtStake` it says that
// Ctrl-C keeps the unsaved changes in a recovery file.
std::vector<std::string> TooSmallNotice(TerminalSize needed, TerminalSize here, bool workAtStake = false);

}  // namespace vortan
