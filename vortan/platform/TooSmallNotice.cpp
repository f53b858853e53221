#include "vortan/platform/TooSmallNotice.h"

#include <algorithm>
#include <optional>
#include <string_view>

namespace vortan {

namespace {

std::string SizeText(TerminalSize size) { return std::to_string(size.width) + "x" + std::to_string(size.height); }

// `text` wrapped at blanks into lines of at most `width` characters; nothing when a word is
// longer than a line or the lines are more than `height`.
std::optional<std::vector<std::string>> Wrap(std::string_view text, int width, int height) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    const size_t blank = text.find(' ', at);
    const std::string_view word = text.substr(at, blank == std::string_view::npos ? blank : blank - at);
    at = blank == std::string_view::npos ? text.size() : blank + 1;
    if (static_cast<int>(word.size()) > width) return std::nullopt;
    if (!lines.empty() && static_cast<int>(lines.back().size() + 1 + word.size()) <= width) {
      lines.back() += ' ';
      lines.back() += word;
    } else {
      lines.emplace_back(word);
    }
  }
  if (static_cast<int>(lines.size()) > height) return std::nullopt;
  return lines;
}

}  // namespace

std::vector<std::string> TooSmallNotice(TerminalSize needed, TerminalSize here, bool workAtStake) {
  const std::string wanted = SizeText(needed);
  // Ctrl-C never ends the program silently over unsaved work: it says where the work goes.
  const std::string quit = workAtStake ? "Ctrl-C quits, keeping the unsaved changes in a recovery file" : "Ctrl-C quits";
  const std::string quitShort = workAtStake ? "Ctrl-C: recovery file, quit" : "Ctrl-C quits";
  const std::string wordings[] = {
      "Terminal too small: " + wanted + " needed, " + SizeText(here) + " here - enlarge it (" + quit + ")",
      "Terminal too small: " + wanted + " needed, " + SizeText(here) + " here (" + quit + ")",
      "Too small: " + wanted + " needed (" + quitShort + ")",
      "Too small (" + quitShort + ")",
  };
  for (const std::string& wording : wordings) {
    if (auto lines = Wrap(wording, here.width, here.height)) return *lines;
  }
  // Smaller than any wording: as much of the shortest as the terminal shows.
  const int width = std::max(here.width, 1);
  std::vector<std::string> lines;
  const std::string& shortest = wordings[std::size(wordings) - 1];
  for (size_t at = 0; at < shortest.size() && static_cast<int>(lines.size()) < std::max(here.height, 1);
       at += static_cast<size_t>(width)) {
    lines.push_back(shortest.substr(at, static_cast<size_t>(width)));
  }
  return lines;
}

}  // namespace vortan
