/*
 * Builds the arguments and environment for starting pavo and turns the bytes it reports into
 * events. TakeLines comes first and cuts a pipe's text into lines, then ParsePavoProgress reads
 * one line at a time. Nothing is kept here between calls: an unfinished line waits in the caller's
 * buffer.
 */
#include "vortan/download/PavoInterface.h"

#include <charconv>

namespace vortan {

namespace {

// The whole text must be a decimal number that fits 64 bits: 12x stops before the x and fails.
bool ParseCount(std::string_view text, uint64_t& value) {
  if (text.empty()) return false;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

PavoCommand MakePavoCommand(const std::string& program, const DownloadSettings& settings, int progressFd,
                            const std::string& hexFile) {
  PavoCommand command;
  command.arguments = {program,
                       "-batch",
                       "-fast",
                       "-progress",
                       std::to_string(progressFd),
                       "-br" + std::to_string(settings.baudRate),
                       "-COM1",
                       settings.dtr ? "-DTR1" : "-DTR0"};
  if (settings.monitor) command.arguments.push_back("-monitor");
  command.arguments.push_back(hexFile);
  command.environment = {"PAVO_COM1=" + settings.port};
  return command;
}

std::optional<PavoProgress> ParsePavoProgress(std::string_view line) {
  if (line == "sync") return PavoProgress{PavoProgress::Kind::kSync, 0, 0, {}};
  if (line == "started") return PavoProgress{PavoProgress::Kind::kStarted, 0, 0, {}};
  if (line.starts_with("error ")) return PavoProgress{PavoProgress::Kind::kError, 0, 0, std::string(line.substr(6))};
  if (line.starts_with("block ")) {
    const std::string_view counts = line.substr(6);
    const size_t blank = counts.find(' ');
    PavoProgress block{PavoProgress::Kind::kBlock, 0, 0, {}};
    // For "block 128 1024" the blank is at 3, giving 128 and 1024. "block 5 3" is refused, but
    // "block 0 0" passes, so a total can be zero.
    if (blank != std::string_view::npos && ParseCount(counts.substr(0, blank), block.sent) &&
        ParseCount(counts.substr(blank + 1), block.total) && block.sent <= block.total) {
      return block;
    }
  }
  return std::nullopt;
}

std::vector<std::string> TakeLines(std::string& buffer, bool atEnd) {
  std::vector<std::string> lines;
  size_t start = 0;
  // With ab, CR, LF, cd in the buffer, ab is taken and cd stays. Each line is copied, since the
  // erase below moves the text it views.
  for (size_t end; (end = buffer.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string_view line(buffer.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.emplace_back(line);
  }
  buffer.erase(0, start);
  if (atEnd && !buffer.empty()) {
    lines.push_back(buffer);
    buffer.clear();
  }
  return lines;
}

}  // namespace vortan
