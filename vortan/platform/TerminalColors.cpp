#include "vortan/platform/TerminalColors.h"

namespace vortan {

namespace {
// curses numbers: black 0, red 1, green 2, yellow 3, blue 4, magenta 5, cyan 6, white 7.
constexpr short kPcToCurses[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Foregrounds are numbered XOR 7 within a background so that grey on black lands on pair 0.
int PairOf(int foregrounds, int foreground, int background) {
  return background * foregrounds + (foreground ^ 7);
}
}  // namespace

short CursesColorOf(int pcColor) {
  return static_cast<short>(kPcToCurses[pcColor & 7] + (pcColor & 8));
}

ColorScheme ChooseColorScheme(bool noColor, bool hasColors, int colors, int colorPairs) {
  if (noColor || !hasColors) return ColorScheme::kMonochrome;
  if (colors >= 16 && colorPairs >= PairCount(ColorScheme::kSixteen)) return ColorScheme::kSixteen;
  if (colors >= 8 && colorPairs >= PairCount(ColorScheme::kEight)) return ColorScheme::kEight;
  return ColorScheme::kMonochrome;
}

int PairCount(ColorScheme scheme) {
  switch (scheme) {
    case ColorScheme::kSixteen: return 16 * 8;
    case ColorScheme::kEight: return 8 * 8;
    case ColorScheme::kMonochrome: break;
  }
  return 1;
}

CursesColors PairColors(ColorScheme scheme, int pair) {
  const int foregrounds = scheme == ColorScheme::kSixteen ? 16 : 8;
  return {CursesColorOf((pair % foregrounds) ^ 7), CursesColorOf(pair / foregrounds)};
}

CellLook LookOf(ColorScheme scheme, uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const bool blink = (attribute & 0x80) != 0;
  switch (scheme) {
    case ColorScheme::kSixteen:
      return {PairOf(16, foreground, background), false, false, blink};
    case ColorScheme::kEight:
      return {PairOf(8, foreground & 7, background), foreground >= 8, false, blink};
    case ColorScheme::kMonochrome:
      break;
  }
  // The highlighted cells (cursor rows, selected items) have a light-grey background.
  return {0, foreground >= 8, background == 7, blink};
}

}  // namespace vortan
