#pragma once
// Code page 437, the character set of the workbench's screen cells, and how the terminal
// shows it: as Unicode glyphs in a UTF-8 locale, otherwise as the terminal's line drawing
// characters or plain ASCII. Pure tables, no terminal calls.
#include <cstdint>
#include <optional>

namespace vortan {

// The Unicode glyph of a CP437 code. Code 0 shows as a blank; 01h-1Fh and 7Fh are the
// graphic symbols the PC text screen shows for them (smileys, arrows, the house).
char32_t Cp437ToUnicode(uint8_t code);

// The CP437 code of a typed non-ASCII character, if code page 437 has it (80h-FFh and a
// few look-alikes such as Greek beta for sharp s). The control-range glyphs and the house
// are left out on purpose: typing a smiley must not act as a control key.
std::optional<uint8_t> UnicodeToCp437(char32_t codePoint);

// How a CP437 code looks on a terminal without UTF-8: `lineDrawing` is the VT100 line
// drawing letter (acsc: 'q' horizontal line, 'x' vertical, 'l' 'k' 'm' 'j' corners, ...)
// or 0 when there is none; `ascii` is what to show when there is no line drawing either.
// Double lines share the single-line characters. `ascii` is always printable ASCII.
struct NarrowGlyph {
  char lineDrawing;
  char ascii;
};
NarrowGlyph Cp437ToNarrow(uint8_t code);

}  // namespace vortan
