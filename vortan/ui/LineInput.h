#pragma once
// The one field editor every typed input goes through, and the hex address prompt.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vortan {

// What an edited line came to: its text without trailing blanks, whether a key changed it,
// and how the input ended (Enter: 0Dh/0; Esc: 1Bh/0; an extended key that ends it: 0/scan).
struct EditedLine {
  std::string text;
  bool changed = false;
  uint8_t exitKey = 0;
  uint8_t exitScan = 0;
};

// Edits `start` in the `width` cells from (x, y) with the console's current colours; the
// caller has shown the cursor. With enterOnly only Enter ends it. A byte of `endingBytes`
// (a control key the caller acts on) ends it too, as exitKey.
EditedLine EditLine(int x, int y, int width, std::string_view start, bool enterOnly,
                    std::span<const uint8_t> endingBytes = {});

// A 4-digit hex field at (x, y). Nothing when the text is not hex or the input was ended by
// Esc or a function key (so Esc cancels instead of taking half-typed digits).
std::optional<uint16_t> ReadHexWord(int x, int y);

}  // namespace vortan
