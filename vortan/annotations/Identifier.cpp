/*
 * Small text helpers that test names and cut lines at blanks and tabs; the pieces they return are
 * views into the caller's text, which must outlive them.
 */
#include "vortan/annotations/Identifier.h"

namespace vortan {

namespace {
bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }
// Plain ASCII ranges, so the locale has no say in what a name is.
bool IsLetter(char ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_'; }
}  // namespace

bool IsIdentifier(std::string_view name) {
  if (name.empty() || !IsLetter(name.front())) return false;
  for (char ch : name) {
    if (!IsLetter(ch) && !(ch >= '0' && ch <= '9')) return false;
  }
  return true;
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && IsBlank(line[at])) ++at;
    const size_t start = at;
    while (at < line.size() && !IsBlank(line[at])) ++at;
    // Blanks at the line's end leave an empty piece, which is no word.
    if (at > start) words.push_back(line.substr(start, at - start));
  }
  return words;
}

std::string_view Trimmed(std::string_view line) {
  while (!line.empty() && IsBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && IsBlank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace vortan
