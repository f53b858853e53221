/*
 * Builds the progress bar and breaks messages into rows, as plain strings.
 */
#include "vortan/download/DownloadTexts.h"

#include <algorithm>

namespace vortan {

std::string ProgressBarText(uint64_t sent, uint64_t total, int width) {
  constexpr char kSentCell = static_cast<char>(219), kLeftCell = static_cast<char>(176);
  const uint64_t cells = static_cast<uint64_t>(std::max(width, 0));
  // With 4096 of 16384 bytes and 24 cells, 6 are full. A total of 0 fills the bar instead of
  // dividing by zero, and a count past the total cannot overrun it.
  const uint64_t full = total == 0 ? cells : std::min(cells, sent * cells / total);
  return std::string(full, kSentCell) + std::string(cells - full, kLeftCell) + "  " + std::to_string(sent) + " of " +
         std::to_string(total) + " bytes";
}

std::vector<std::string> WrapText(std::string_view text, size_t width, size_t rows) {
  std::string flat(text);
  std::replace(flat.begin(), flat.end(), '\n', ' ');
  std::vector<std::string> lines;
  std::string_view rest = flat;
  while (!rest.empty() && lines.size() < rows && width > 0) {
    rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
    if (rest.empty()) break;
    size_t take = rest.size();
    if (take > width) {
      // One character past the width is searched, so that a word ending right at the edge still
      // fits: "hello world" at width 5 breaks after "hello".
      const size_t blank = rest.substr(0, width + 1).rfind(' ');
      take = blank == std::string_view::npos || blank == 0 ? width : blank;
    }
    lines.emplace_back(rest.substr(0, take));
    rest.remove_prefix(take);
  }
  rest.remove_prefix(std::min(rest.find_first_not_of(' '), rest.size()));
  if (!rest.empty() && !lines.empty()) {
    std::string& last = lines.back();
    // Text is left over, so the last line gives up room for the dots: at width 55 it keeps 52
    // characters.
    last = last.substr(0, std::min(last.size(), width > 3 ? width - 3 : 0)) + "...";
  }
  for (std::string& line : lines) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
  }
  return lines;
}

}  // namespace vortan
