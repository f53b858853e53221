// The CP437 tables: every code has a glyph a terminal can show, and the maps agree.
#include "vortan/platform/Cp437.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cwchar>
#include <set>

namespace vortan {
namespace {

TEST(Cp437, EveryCodeHasItsOwnPrintableOneColumnGlyph) {
  // wcwidth answers by the LC_CTYPE in force, so the UTF-8 locale has to be set before the loop.
  // On a system without it setlocale returns null and the test stops here, instead of failing on
  // code after code.
  ASSERT_NE(std::setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  std::set<char32_t> seen;
  // Code 0 is left out because it shows as a blank, the glyph that 0x20 already has, and would
  // count as a duplicate.
  for (int code = 1; code < 256; ++code) {
    const char32_t glyph = Cp437ToUnicode(static_cast<uint8_t>(code));
    EXPECT_EQ(wcwidth(static_cast<wchar_t>(glyph)), 1) << std::hex << code;
    EXPECT_TRUE(seen.insert(glyph).second) << "duplicate glyph for " << std::hex << code;
  }
  EXPECT_EQ(Cp437ToUnicode(0x00), U' ');
  // The locale belongs to the whole process, so it goes back to "C", the one a program starts in,
  // for the tests that run after this one.
  std::setlocale(LC_CTYPE, "C");
}

TEST(Cp437, ShowsTheWellKnownGlyphs) {
  EXPECT_EQ(Cp437ToUnicode('A'), U'A');
  EXPECT_EQ(Cp437ToUnicode(0x01), U'\u263A');  // ☺
  EXPECT_EQ(Cp437ToUnicode(0x18), U'\u2191');  // ↑ in the view legends
  EXPECT_EQ(Cp437ToUnicode(0x19), U'\u2193');  // ↓
  EXPECT_EQ(Cp437ToUnicode(0x7F), U'\u2302');  // ⌂
  EXPECT_EQ(Cp437ToUnicode(0xB0), U'\u2591');  // ░
  EXPECT_EQ(Cp437ToUnicode(0xB2), U'\u2593');  // ▓
  EXPECT_EQ(Cp437ToUnicode(0xC9), U'\u2554');  // ╔
  EXPECT_EQ(Cp437ToUnicode(0xBB), U'\u2557');  // ╗
  EXPECT_EQ(Cp437ToUnicode(0xC8), U'\u255A');  // ╚
  EXPECT_EQ(Cp437ToUnicode(0xBC), U'\u255D');  // ╝
  EXPECT_EQ(Cp437ToUnicode(0xCD), U'\u2550');  // ═
  EXPECT_EQ(Cp437ToUnicode(0xBA), U'\u2551');  // ║
  EXPECT_EQ(Cp437ToUnicode(0xDB), U'\u2588');  // █
  EXPECT_EQ(Cp437ToUnicode(0xE1), U'\u00DF');  // ß
  EXPECT_EQ(Cp437ToUnicode(0xFF), U'\u00A0');
}

TEST(Cp437, TypedCharactersMapBackToTheUpperHalf) {
  for (int code = 0x80; code < 256; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), code) << std::hex << code;
  }
  // The lower half has no way back: U'A' gives nullopt rather than 0x41, so a caller has to pass
  // ASCII through by itself.
  for (int code = 0; code < 0x80; ++code) {
    EXPECT_EQ(UnicodeToCp437(Cp437ToUnicode(static_cast<uint8_t>(code))), std::nullopt)
        << "control glyphs and ASCII stay out of the reverse map: " << std::hex << code;
  }
  // The reverse map takes more than the glyphs of the forward one: 0xE1 shows as sharp s, yet a
  // typed Greek beta lands on it too.
  EXPECT_EQ(UnicodeToCp437(U'\u03B2'), 0xE1);
  EXPECT_EQ(UnicodeToCp437(U'\u20AC'), std::nullopt);  // €
}

TEST(Cp437, WithoutUtf8EveryCodeStillShowsAsAsciiOrLineDrawing) {
  for (int code = 0; code < 256; ++code) {
    const NarrowGlyph glyph = Cp437ToNarrow(static_cast<uint8_t>(code));
    EXPECT_GE(glyph.ascii, 0x20) << std::hex << code;
    EXPECT_LE(glyph.ascii, 0x7E) << std::hex << code;
    if (code >= 0x20 && code < 0x7F) {
      EXPECT_EQ(glyph.ascii, code);
    }
  }
  // `lineDrawing` is the letter of the VT100 line drawing set, 0 where that set has nothing
  // fitting, as for 0x82. The set has single lines only, so 0xCD and 0xC4 share 'q', while in
  // ASCII they stay apart as '=' and '-'.
  struct Frame {
    uint8_t code;
    char lineDrawing;
    char ascii;
  };
  for (const Frame& f : {Frame{0xC9, 'l', '+'}, Frame{0xBB, 'k', '+'}, Frame{0xC8, 'm', '+'},
                         Frame{0xBC, 'j', '+'}, Frame{0xCD, 'q', '='}, Frame{0xBA, 'x', '|'},
                         Frame{0xC4, 'q', '-'}, Frame{0xB3, 'x', '|'}, Frame{0xDB, '0', '#'},
                         Frame{0xB0, 'h', ':'}, Frame{0x18, '-', '^'}, Frame{0x19, '.', 'v'},
                         Frame{0x82, 0, 'e'}, Frame{'A', 0, 'A'}}) {
    // The cast to int makes a failure print a number; a uint8_t would be streamed as a character,
    // whatever std::hex says.
    EXPECT_EQ(Cp437ToNarrow(f.code).lineDrawing, f.lineDrawing) << std::hex << int(f.code);
    EXPECT_EQ(Cp437ToNarrow(f.code).ascii, f.ascii) << std::hex << int(f.code);
  }
}

}  // namespace
}  // namespace vortan
