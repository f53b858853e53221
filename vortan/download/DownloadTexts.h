#pragma once
// The texts the download shows in the prompt and message rows, made without the screen.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vortan {

// The bar of `width` cells (CP437 219 for what is sent, 176 for the rest) and the count:
// "████░░░░  4096 of 16384 bytes".
std::string ProgressBarText(uint64_t sent, uint64_t total, int width);

// `text` broken into at most `rows` lines of at most `width` characters, at blanks where
// there is one, within a word where there is none; a text that needs more rows ends its
// last one in "...". Line feeds in `text` count as blanks.
std::vector<std::string> WrapText(std::string_view text, size_t width, size_t rows);

}  // namespace vortan
