/*
 * Works out how much of an old HEX text stays when records are appended. The text is first cut at
 * the mark, then its last non-blank line is examined again and again, and each end record found
 * there is taken off. Nothing is copied or changed: the result is a length and a separator.
 */
#include "vortan/objfile/HexAppendJoin.h"

#include <algorithm>

namespace vortan {

namespace {
constexpr size_t kEndOfTextWindow = 128;
constexpr char kEndOfText = 0x1A;

bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

// ":LLAAAA01..." - a record of type 01, whatever its length and checksum.
bool IsEndRecord(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  return line.size() >= 11 && line[0] == ':' && line[7] == '0' && line[8] == '1';
}
}  // namespace

size_t EndOfTextCut(std::string_view oldContents) {
  size_t from = oldContents.size() - std::min(oldContents.size(), kEndOfTextWindow);
  size_t mark = oldContents.find(kEndOfText, from);
  return mark == std::string_view::npos ? oldContents.size() : mark;
}

AppendJoin JoinHexAppend(std::string_view oldContents) {
  std::string_view text = oldContents.substr(0, EndOfTextCut(oldContents));
  size_t keep = text.size();
  for (;;) {
    size_t end = text.size();
    while (end > 0 && IsBlank(text[end - 1])) --end;
    size_t lineStart = text.rfind('\n', end == 0 ? 0 : end - 1);
    lineStart = (lineStart == std::string_view::npos || end == 0) ? 0 : lineStart + 1;
    if (end == 0 || !IsEndRecord(text.substr(lineStart, end - lineStart))) break;
    // Moves only when an end record is dropped, so blanks after a last data record stay. For
    // "A\n:00000001FF\r\n" it goes from 15 to 2.
    keep = lineStart;
    text = text.substr(0, lineStart);
  }
  // New records start on a line of their own.
  bool needsLineEnd = keep > 0 && oldContents[keep - 1] != '\n';
  return AppendJoin{keep, needsLineEnd ? std::string_view("\r\n") : std::string_view()};
}

}  // namespace vortan
