#include "vortan/annotations/As31Listing.h"

#include <cctype>

#include "vortan/annotations/Identifier.h"
#include "vortan/core/HexText.h"

namespace vortan {

namespace {

constexpr size_t kBytesColumn = 6;    // the first byte's first digit
constexpr size_t kSourceColumn = 19;  // the first character of the source

bool HasAddress(std::string_view line) {
  return line.size() >= 5 && line[4] == ':' && IsHexDigit(line[0]) && IsHexDigit(line[1]) && IsHexDigit(line[2]) &&
         IsHexDigit(line[3]);
}

bool AllBlank(std::string_view text) { return Trimmed(text).empty(); }

// The bytes in columns 7-18: pairs of hex digits each followed by a blank.
std::optional<std::vector<uint8_t>> BytesOf(std::string_view line) {
  std::vector<uint8_t> bytes;
  const std::string_view field = line.substr(std::min(line.size(), kBytesColumn), kSourceColumn - 1 - kBytesColumn);
  for (std::string_view word : Words(field)) {
    if (word.size() != 2 || !IsHexDigit(word[0]) || !IsHexDigit(word[1])) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(HexDigitValue(word[0]) << 4 | HexDigitValue(word[1])));
  }
  return bytes;
}

// The source without its comment; a ';' inside quotes belongs to the text.
std::string_view WithoutComment(std::string_view source) {
  char quote = 0;
  for (size_t at = 0; at < source.size(); ++at) {
    const char ch = source[at];
    if (quote != 0) {
      if (ch == quote) quote = 0;
    } else if (ch == '"' || ch == '\'') {
      quote = ch;
    } else if (ch == ';') {
      return source.substr(0, at);
    }
  }
  return source;
}

// Fills the label and the statement's text from the source column: a label stands at the
// start of the source and ends in a colon.
void TakeSource(std::string_view source, As31Statement& statement) {
  source = Trimmed(WithoutComment(source));
  const size_t colon = source.find(':');
  if (colon != std::string_view::npos && IsIdentifier(source.substr(0, colon))) {
    statement.label = std::string(source.substr(0, colon));
    source = Trimmed(source.substr(colon + 1));
  }
  statement.text = std::string(source);
}

std::string_view SourceOf(std::string_view line) {
  return line.size() > kSourceColumn ? line.substr(kSourceColumn) : std::string_view();
}

}  // namespace

bool As31Statement::DefinesSymbol() const {
  const std::vector<std::string_view> words = Words(text);
  if (words.empty()) return false;
  std::string directive(words[0]);
  for (char& ch : directive) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  return directive == ".equ" || directive == ".flag";
}

bool LooksLikeAs31Listing(std::string_view text) {
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    if (AllBlank(line.substr(0, std::min(line.size(), kSourceColumn)))) continue;  // a comment or a label alone
    return HasAddress(line) && BytesOf(line).has_value();
  }
  return false;
}

As31ListingRead ReadAs31Listing(std::string_view text, std::string_view fileName) {
  As31ListingRead read;
  // A statement whose bytes went on past its first line and whose source is still to come.
  std::optional<As31Statement> open;
  auto close = [&](std::string_view source, int line) {
    open->line = line;
    TakeSource(source, *open);
    read.statements.push_back(std::move(*open));
    open.reset();
  };
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    const std::optional<std::vector<uint8_t>> bytes = BytesOf(line);
    const std::string_view source = SourceOf(line);
    if (HasAddress(line) && bytes) {
      if (open) close("", lines.Number() - 1);
      open = As31Statement{};
      open->address = static_cast<uint16_t>(HexDigitValue(line[0]) << 12 | HexDigitValue(line[1]) << 8 |
                                            HexDigitValue(line[2]) << 4 | HexDigitValue(line[3]));
      open->bytes = *bytes;
      // Four bytes and no source: more bytes or the source follow on the next lines.
      if (!AllBlank(source) || bytes->size() < 4) close(source, lines.Number());
    } else if (AllBlank(line.substr(0, std::min(line.size(), kBytesColumn))) && bytes && !bytes->empty()) {
      if (!open) {
        read.error = AnnotationError{std::string(fileName), lines.Number(), "bytes without an address before them"};
        return read;
      }
      open->bytes.insert(open->bytes.end(), bytes->begin(), bytes->end());
      if (!AllBlank(source) || bytes->size() < 4) close(source, lines.Number());
    } else if (AllBlank(line.substr(0, std::min(line.size(), kSourceColumn)))) {
      if (open) {
        close(source, lines.Number());
      } else {
        As31Statement statement;
        statement.line = lines.Number();
        TakeSource(source, statement);
        read.statements.push_back(std::move(statement));
      }
    } else {
      read.error = AnnotationError{std::string(fileName), lines.Number(), "not a line of an as31 listing"};
      return read;
    }
  }
  if (open) close("", lines.Number());
  return read;
}

std::vector<As31Label> As31Labels(const std::vector<As31Statement>& statements) {
  std::vector<As31Label> labels;
  std::vector<std::string> waiting;  // labels alone on their lines, for the next address
  uint32_t end = 0;                  // where the last statement with an address ended
  for (const As31Statement& statement : statements) {
    if (!statement.label.empty()) waiting.push_back(statement.label);
    if (!statement.address || statement.DefinesSymbol()) continue;
    for (std::string& name : waiting) labels.push_back({std::move(name), *statement.address});
    waiting.clear();
    end = *statement.address + statement.bytes.size();
  }
  if (end <= 0xFFFF) {
    for (std::string& name : waiting) labels.push_back({std::move(name), static_cast<uint16_t>(end)});
  }
  return labels;
}

}  // namespace vortan
