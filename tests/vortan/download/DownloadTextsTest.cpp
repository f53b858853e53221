// The progress bar and the texts broken over the prompt and message rows.
#include "vortan/download/DownloadTexts.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

// Both functions turn values into text without a screen. The bar has a fixed number of cells, of
// which the full ones are cells times done over total, rounded down; the wrapped texts come back
// as one string per row.
TEST(DownloadTexts, TheBarFillsInProportionAndNamesTheCount) {
  // Each cell is a single byte, so the size of the text is also its width in columns.
  const std::string full(1, static_cast<char>(219)), empty(1, static_cast<char>(176));
  auto bar = [&](int fullCells, int emptyCells) {
    std::string text;
    for (int i = 0; i < fullCells; ++i) text += full;
    for (int i = 0; i < emptyCells; ++i) text += empty;
    return text;
  };
  EXPECT_EQ(ProgressBarText(0, 16384, 8), bar(0, 8) + "  0 of 16384 bytes");
  EXPECT_EQ(ProgressBarText(64, 16384, 8), bar(0, 8) + "  64 of 16384 bytes");
  EXPECT_EQ(ProgressBarText(8192, 16384, 8), bar(4, 4) + "  8192 of 16384 bytes");
  // 16383 * 8 / 16384 rounds down to 7, so the last cell fills only with the last byte.
  EXPECT_EQ(ProgressBarText(16383, 16384, 8), bar(7, 1) + "  16383 of 16384 bytes");
  EXPECT_EQ(ProgressBarText(16384, 16384, 8), bar(8, 0) + "  16384 of 16384 bytes");
  // A total of zero gives a full bar, not a division by zero.
  EXPECT_EQ(ProgressBarText(0, 0, 4), bar(4, 0) + "  0 of 0 bytes");
  // The widest the download shows fits the 55 columns of the message row.
  EXPECT_LE(ProgressBarText(65536, 65536, 24).size(), 55u);
}

TEST(DownloadTexts, TextsBreakAtBlanksIntoTheRowsGiven) {
  // "three four" is 10 characters and does not fit a width of 9, hence the break before "four".
  // Text left over after the last row is marked with dots, a word wider than the row is cut, and a
  // line feed becomes a blank.
  struct Case {
    std::string text;
    size_t width, rows;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", 10, 2, {"short"}},
      {"one two three", 9, 2, {"one two", "three"}},
      {"one two three four", 9, 3, {"one two", "three", "four"}},
      {"one two three four five", 9, 2, {"one two", "three..."}},
      {"abcdefghijkl", 5, 3, {"abcde", "fghij", "kl"}},
      {"line\nfeed  blanks ", 20, 2, {"line feed  blanks"}},
      {"", 10, 2, {}},
      {"   ", 10, 2, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.width, c.rows), c.lines) << c.text;
  // The long word overflows both rows, so the dots too must fit within the 55 columns.
  for (const std::string& line : WrapText(std::string(300, 'x') + " y", 55, 2)) EXPECT_LE(line.size(), 55u);
}

}  // namespace
}  // namespace vortan
