#pragma once
// How a text attribute byte (foreground in bits 0-3, background in bits 4-6, blink in
// bit 7) is shown on a terminal: which colour pair and which video attributes. Pure.
#include <cstdint>

namespace vortan {

enum class ColorScheme {
  kMonochrome,  // NO_COLOR or no colours: bold for bright, reverse for light-grey background
  kEight,       // 8 colours: the bright half of the foregrounds as bold
  kSixteen,     // 16 colours
};

// The scheme for a terminal; `noColor` is $NO_COLOR set to a non-empty value.
ColorScheme ChooseColorScheme(bool noColor, bool hasColors, int colors, int colorPairs);

// Pairs 1 .. PairCount-1 are initialised; pair 0 is the terminal's default white on black,
// which is exactly what grey on black (07h) needs, so no attribute needs pair 0 redefined.
int PairCount(ColorScheme scheme);

struct CursesColors {
  short foreground;
  short background;
};
// The curses colours (COLOR_BLACK .. COLOR_WHITE, +8 for bright) of a pair.
CursesColors PairColors(ColorScheme scheme, int pair);

struct CellLook {
  int pair;
  bool bold;
  bool reverse;
  bool blink;
};
CellLook LookOf(ColorScheme scheme, uint8_t attribute);

// The curses colour of a PC colour 0-15: the PC order is black, blue, green, cyan, red,
// magenta, brown, grey; curses has red and blue (and cyan and yellow) swapped.
short CursesColorOf(int pcColor);

}  // namespace vortan
