// Attribute bytes to terminal colours: the PC colour order, the pair numbering that keeps
// grey on black on the terminal's default pair, and the schemes for poorer terminals.
#include "vortan/platform/TerminalColors.h"

#include <gtest/gtest.h>

#include <set>

namespace vortan {
namespace {

TEST(TerminalColors, PcColoursBecomeCursesColours) {
  // black, blue, green, cyan, red, magenta, brown, grey, then their bright forms
  const short expected[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(CursesColorOf(pc), expected[pc]) << pc;
}

TEST(TerminalColors, EveryAttributeHasItsOwnPairWhichHoldsItsColours) {
  for (ColorScheme scheme : {ColorScheme::kSixteen, ColorScheme::kEight}) {
    std::set<std::pair<int, bool>> looks;
    // Up to 127 only, because bit 7 is blinking and not part of the colours.
    for (int attribute = 0; attribute < 128; ++attribute) {
      const CellLook look = LookOf(scheme, static_cast<uint8_t>(attribute));
      // ASSERT rather than EXPECT, because the pair number is handed to PairColors below and must
      // be in range.
      ASSERT_GE(look.pair, 0);
      ASSERT_LT(look.pair, PairCount(scheme));
      // The key is pair and bold together: eight by eight colours give 64 pairs for 128
      // attributes, so with kEight the bright foregrounds differ from the dark ones by bold alone.
      // 0x1F there is grey on blue with bold.
      EXPECT_TRUE(looks.insert({look.pair, look.bold}).second) << std::hex << attribute;
      const int foreground = scheme == ColorScheme::kSixteen ? attribute & 15 : attribute & 7;
      const CursesColors colors = PairColors(scheme, look.pair);
      EXPECT_EQ(colors.foreground, CursesColorOf(foreground)) << std::hex << attribute;
      EXPECT_EQ(colors.background, CursesColorOf((attribute >> 4) & 7)) << std::hex << attribute;
    }
    // Curses keeps pair 0 for the terminal's default colours, so the numbering has to give it to
    // 0x07.
    EXPECT_EQ(LookOf(scheme, 0x07).pair, 0) << "grey on black is the default pair";
  }
  EXPECT_TRUE(LookOf(ColorScheme::kEight, 0x1F).bold);
  // With sixteen colours, bright white is a colour of its own and needs no bold.
  EXPECT_FALSE(LookOf(ColorScheme::kSixteen, 0x1F).bold);
  EXPECT_TRUE(LookOf(ColorScheme::kSixteen, 0x9F).blink);
}

TEST(TerminalColors, MonochromeShowsHighlightsInReverseVideo) {
  EXPECT_TRUE(LookOf(ColorScheme::kMonochrome, 0x70).reverse);   // cursor row
  // Blue under white is no highlight here; the bright foreground shows as bold instead.
  EXPECT_FALSE(LookOf(ColorScheme::kMonochrome, 0x1F).reverse);  // panels
  EXPECT_TRUE(LookOf(ColorScheme::kMonochrome, 0x1F).bold);
  EXPECT_FALSE(LookOf(ColorScheme::kMonochrome, 0x07).bold);
  EXPECT_EQ(LookOf(ColorScheme::kMonochrome, 0x1E).pair, 0);
}

TEST(TerminalColors, SchemeFollowsWhatTheTerminalHas) {
  EXPECT_EQ(ChooseColorScheme(false, true, 256, 65536), ColorScheme::kSixteen);
  EXPECT_EQ(ChooseColorScheme(false, true, 16, 256), ColorScheme::kSixteen);
  EXPECT_EQ(ChooseColorScheme(false, true, 8, 64), ColorScheme::kEight);
  // Colours alone are not enough: sixteen foregrounds on eight backgrounds need 128 pairs, so with
  // 64 the scheme falls back to eight. With 32 even that one does not fit.
  EXPECT_EQ(ChooseColorScheme(false, true, 16, 64), ColorScheme::kEight);
  EXPECT_EQ(ChooseColorScheme(false, true, 8, 32), ColorScheme::kMonochrome);
  EXPECT_EQ(ChooseColorScheme(false, false, 0, 0), ColorScheme::kMonochrome);
  // The first argument overrides all that the terminal can do.
  EXPECT_EQ(ChooseColorScheme(true, true, 256, 65536), ColorScheme::kMonochrome);
}

}  // namespace
}  // namespace vortan
