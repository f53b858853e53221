#pragma once
// The "File Format Selection" pop-up of the load and save commands and its one-key prompt.
#include <span>
#include <string_view>

namespace vortan {

struct FileFormatChoice {
  char letter;             // upper case
  std::string_view label;  // "HEX-File Format"
};

// Saves the screen, draws the box with the offered formats and asks "Select Type : ".
// Returns the chosen letter in upper case with the cursor shown and the screen still
// saved; for any other key shows "Invalid Input", restores the screen and returns 0.
char SelectFileFormat(std::span<const FileFormatChoice> choices);

}  // namespace vortan
