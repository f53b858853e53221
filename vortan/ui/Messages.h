#pragma once
// The numbered messages of the message row and the clearing of the prompt area.
#include <cstdint>
#include <string_view>

namespace vortan {

struct ErrorEntry {
  std::string_view text;
  int holdMs;
};
// Text and hold time of a message number (numbers without an entry: "Unknown Error").
ErrorEntry ErrorMessage(uint8_t number);

// Shows the message in the message row, beeps, holds it, erases it.
void ShowError(uint8_t number);
// The error signal (bell, two 30 ms tones) followed by the hold time.
void Beep(int holdMs);
// Blanks the prompt and message area (columns 2-57 of both rows).
void ClearMessageLine();

}  // namespace vortan
