// The notice for a terminal smaller than the screen: every line within the terminal's width,
// no more lines than its rows, the fullest wording that fits.
#include "vortan/platform/TooSmallNotice.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

// The separator goes in only once there is text before it, so {"a", "b"} gives "a|b" with nothing
// leading or trailing.
std::string Joined(const std::vector<std::string>& lines, const char* between = "|") {
  std::string text;
  for (const std::string& line : lines) text += (text.empty() ? "" : between) + line;
  return text;
}

TEST(TooSmallNotice, FitsTheTerminalWithTheFullestWording) {
  // At 20x3 the wording with "- enlarge it" would take four lines, so that part is dropped and the
  // rest fits in three; at 20x4 it stays. At 20x2 the needed size goes too. "Terminal too small:"
  // is 19 characters, so a width of 19 keeps it and 16 falls back to "Too small:". At 12x2 the
  // shortest wording, 24 characters, is cut inside a word to fill both rows, and 0x0 still expects
  // one character.
  const struct {
    TerminalSize needed, here;
    const char* lines;  // joined with "|"
  } cases[] = {
      {{80, 25}, {80, 24}, "Terminal too small: 80x25 needed, 80x24 here - enlarge it (Ctrl-C quits)"},
      {{80, 50}, {79, 50}, "Terminal too small: 80x50 needed, 79x50 here - enlarge it (Ctrl-C quits)"},
      {{80, 25}, {40, 10}, "Terminal too small: 80x25 needed, 40x10|here - enlarge it (Ctrl-C quits)"},
      {{80, 25}, {20, 5}, "Terminal too small:|80x25 needed, 20x5|here - enlarge it|(Ctrl-C quits)"},
      {{80, 25}, {20, 4}, "Terminal too small:|80x25 needed, 20x4|here - enlarge it|(Ctrl-C quits)"},
      {{80, 25}, {20, 3}, "Terminal too small:|80x25 needed, 20x3|here (Ctrl-C quits)"},
      {{80, 50}, {20, 3}, "Terminal too small:|80x50 needed, 20x3|here (Ctrl-C quits)"},
      {{80, 25}, {20, 2}, "Too small (Ctrl-C|quits)"},
      {{80, 25}, {16, 3}, "Too small: 80x25|needed (Ctrl-C|quits)"},
      {{80, 25}, {19, 3}, "Terminal too small:|80x25 needed, 19x3|here (Ctrl-C quits)"},
      {{80, 25}, {12, 2}, "Too small (C|trl-C quits)"},
      {{80, 25}, {8, 1}, "Too smal"},
      {{80, 25}, {0, 0}, "T"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.here.width) + "x" + std::to_string(c.here.height));
    const std::vector<std::string> lines = TooSmallNotice(c.needed, c.here);
    EXPECT_EQ(Joined(lines), c.lines);
  }
}

// With unsaved changes Ctrl-C keeps them in a recovery file, and every wording says so.
TEST(TooSmallNotice, SaysWhereCtrlCPutsUnsavedChanges) {
  // "here - enlarge it (Ctrl-C quits, keeping" is exactly 40 characters and "recovery file, quit)"
  // exactly 20, so a wrap that breaks one column early fails here.
  const struct {
    TerminalSize here;
    const char* lines;  // joined with "|"
  } cases[] = {
      {{80, 24},
       "Terminal too small: 80x25 needed, 80x24 here - enlarge it (Ctrl-C quits, keeping|the unsaved changes in a "
       "recovery file)"},
      {{40, 10},
       "Terminal too small: 80x25 needed, 40x10|here - enlarge it (Ctrl-C quits, keeping|the unsaved changes in a "
       "recovery file)"},
      {{20, 3}, "Too small: 80x25|needed (Ctrl-C:|recovery file, quit)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.here.width) + "x" + std::to_string(c.here.height));
    EXPECT_EQ(Joined(TooSmallNotice({80, 25}, c.here, true)), c.lines);
  }
  for (int columns = 1; columns < 80; ++columns) {
    for (int rows = 1; rows < 25; ++rows) {
      // Joining with a space lets the search find "recovery file" even where the wrap puts its two
      // words on separate lines.
      const std::string text = Joined(TooSmallNotice({80, 25}, {columns, rows}, true), " ");
      // Smaller sizes are not held to the wording, because there the notice may have to be cut
      // short.
      if (columns >= 20 && rows >= 3) {
        EXPECT_NE(text.find("recovery file"), std::string::npos) << columns << "x" << rows;
      }
    }
  }
}

TEST(TooSmallNotice, NeverWiderOrTallerThanTheTerminal) {
  for (int columns = 1; columns < 80; ++columns) {
    for (int rows = 1; rows < 25; ++rows) {
      const std::vector<std::string> lines = TooSmallNotice({80, 25}, {columns, rows});
      // An empty result would pass both limits below, so it is ruled out first.
      ASSERT_FALSE(lines.empty());
      EXPECT_LE(static_cast<int>(lines.size()), rows) << columns << "x" << rows;
      for (const std::string& line : lines) EXPECT_LE(static_cast<int>(line.size()), columns) << columns << "x" << rows;
      if (columns >= 20 && rows >= 3) {
        // Both limits of the condition matter: at 20x2 the table above expects a notice without
        // "80x25 needed".
        EXPECT_NE(Joined(lines, " ").find("Ctrl-C quits"), std::string::npos) << columns << "x" << rows;
        EXPECT_NE(Joined(lines, " ").find("80x25 needed"), std::string::npos) << columns << "x" << rows;
      }
    }
  }
}

}  // namespace
}  // namespace vortan
