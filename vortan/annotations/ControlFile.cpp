/*
 * Turns the text of a control file into lists of entries, labels, ranges and comments, and writes
 * such lists back as text. One table of directive words serves both directions: the reader looks a
 * word up in it, and the writer finds a range's word by its kind. The reader goes line by line and
 * stops at the first one it cannot take, and what it had read by then stays in the result beside
 * the error.
 */
#include "vortan/annotations/ControlFile.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "vortan/annotations/Identifier.h"
#include "vortan/core/HexText.h"

namespace vortan {

namespace {

enum class Directive { kEntry, kLabel, kRange, kComment };

// One row per directive word.
struct DirectiveRow {
  std::string_view word;
  Directive directive;
  ControlRangeKind kind;  // for the ranges
};

// The kind in the entry, label and comment rows is only a filler: the reader looks at it for
// kRange rows alone.
constexpr DirectiveRow kDirectives[] = {
    {"entry", Directive::kEntry, ControlRangeKind::kCode},   {"label", Directive::kLabel, ControlRangeKind::kCode},
    {"code", Directive::kRange, ControlRangeKind::kCode},    {"data", Directive::kRange, ControlRangeKind::kData},
    {"text", Directive::kRange, ControlRangeKind::kText},    {"words", Directive::kRange, ControlRangeKind::kWords},
    {"comment", Directive::kComment, ControlRangeKind::kCode},
};

// The word is lowered before the comparison, so "CODE" and "Code" find the row of "code". The
// pointer leads into the constant table and stays valid; null means no such directive.
const DirectiveRow* FindDirective(std::string_view word) {
  std::string lower(word);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char ch) { return std::tolower(ch); });
  for (const DirectiveRow& row : kDirectives) {
    if (row.word == lower) return &row;
  }
  return nullptr;
}

// The line without its '#' comment.
std::string_view WithoutComment(std::string_view line) { return line.substr(0, line.find('#')); }

// "A-B" or "A": the range, or why not.
std::optional<AddressRange> ParseRange(std::string_view text, std::string& problem) {
  // Without a dash, find gives npos, the first part is the whole text and the last address repeats
  // it: "0100" becomes 0100-0100, one byte.
  const size_t dash = text.find('-');
  const std::string_view firstText = Trimmed(text.substr(0, dash));
  const std::string_view lastText = dash == std::string_view::npos ? firstText : Trimmed(text.substr(dash + 1));
  const std::optional<uint16_t> first = ParseAddress(firstText), last = ParseAddress(lastText);
  if (!first || !last) {
    // When both ends are bad, the message quotes the first.
    problem = "not an address from 0 to FFFFh: '" + std::string(first ? lastText : firstText) + "'";
    return std::nullopt;
  }
  if (*last < *first) {
    problem = "the range ends before it starts";
    return std::nullopt;
  }
  return AddressRange{*first, *last};
}

}  // namespace

std::string_view DirectiveWord(ControlRangeKind kind) {
  for (const DirectiveRow& row : kDirectives) {
    // The test for kRange matters: the entry row also holds kCode and stands earlier, so by kind
    // alone a code range would be written as "entry".
    if (row.directive == Directive::kRange && row.kind == kind) return row.word;
  }
  return "";
}

ControlFileRead ReadControlFile(std::string_view text, std::string_view fileName) {
  ControlFileRead read;
  ControlFile& control = read.control;
  // Entries and labels share this map, so a name cannot stand for one address as an entry and for
  // another as a label.
  std::map<std::string, uint16_t> named;  // every name given so far, with its address
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    auto fail = [&](std::string message) {
      read.error = AnnotationError{std::string(fileName), lines.Number(), std::move(message)};
      return read;
    };
    std::vector<std::string_view> words = Words(WithoutComment(line));
    if (words.empty()) continue;
    const DirectiveRow* row = FindDirective(words[0]);
    if (row == nullptr) return fail("unknown directive '" + std::string(words[0]) + "'");
    if (row->directive == Directive::kRange) {
      if (words.size() < 2) return fail(std::string(row->word) + " needs a range A-B");
      // "0100-01FF" or, with blanks, "0100 - 01FF".
      const std::string_view first = words[1], last = words.back();
      // The words are views into the same line, so their pointers can be subtracted. The text from
      // the start of the second word to the end of the last one keeps the blanks between, and
      // ParseRange trims them around the dash.
      const std::string_view rangeText =
          Trimmed(std::string_view(first.data(), static_cast<size_t>(last.data() + last.size() - first.data())));
      std::string problem;
      const std::optional<AddressRange> range = ParseRange(rangeText, problem);
      if (!range) return fail(problem);
      // The difference is one less than the length, so an even one means an odd number of bytes:
      // 0100-0102 gives 2 for three bytes and is refused, 0100-0103 gives 3 for four and passes.
      if (row->kind == ControlRangeKind::kWords && (range->last - range->first) % 2 == 0) {
        return fail("a table of words has an even number of bytes");
      }
      control.ranges.push_back({row->kind, *range});
      continue;
    }
    if (words.size() < 2) return fail(std::string(row->word) + " needs an address");
    const std::optional<uint16_t> address = ParseAddress(words[1]);
    if (!address) return fail("not an address from 0 to FFFFh: '" + std::string(words[1]) + "'");
    if (row->directive == Directive::kComment) {
      // The text runs to the end of the line, '#' and all.
      const std::string_view rest = Trimmed(line.substr(static_cast<size_t>(words[1].data() + words[1].size() - line.data())));
      // The rest is cut from the whole line, not from the part before '#', so "comment 0100 # x"
      // has the text "# x".
      if (rest.empty()) return fail("comment needs a text");
      control.comments.push_back({*address, std::string(rest)});
      continue;
    }
    const bool nameNeeded = row->directive == Directive::kLabel;
    if (words.size() > 3 || (nameNeeded && words.size() < 3)) {
      return fail(nameNeeded ? "expected label ADDR NAME" : "expected entry ADDR [NAME]");
    }
    const std::string name = words.size() == 3 ? std::string(words[2]) : std::string();
    if (!name.empty()) {
      if (!IsIdentifier(name)) return fail("not a name: '" + name + "'");
      // emplace leaves an earlier address in place and returns it, which gives the message its
      // number. Repeating a name with the same address is no error, and the repeated directive is
      // stored again.
      const auto [at, added] = named.emplace(name, *address);
      if (!added && at->second != *address) return fail("'" + name + "' names " + HexWord(at->second) + "h already");
    }
    if (row->directive == Directive::kEntry) {
      control.entries.push_back({*address, name});
    } else {
      control.labels.push_back({*address, name});
    }
  }
  return read;
}

// Directives come out grouped by kind, so the order between kinds in a file that was read is not
// kept, nor are its '#' comments.
std::string WriteControlFile(const ControlFile& control) {
  std::string text;
  for (const ControlEntry& entry : control.entries) {
    text += "entry " + HexWord(entry.address) + (entry.name.empty() ? "" : " " + entry.name) + "\n";
  }
  for (const ControlLabel& label : control.labels) text += "label " + HexWord(label.address) + " " + label.name + "\n";
  for (const ControlRange& range : control.ranges) {
    text += std::string(DirectiveWord(range.kind)) + " " + HexWord(range.range.first) + "-" + HexWord(range.range.last) + "\n";
  }
  for (const ControlComment& comment : control.comments) {
    std::string line = comment.text;
    // A line end left in the text would make the reader take what follows it for a new directive.
    std::replace_if(line.begin(), line.end(), [](char ch) { return ch == '\n' || ch == '\r'; }, ' ');
    text += "comment " + HexWord(comment.address) + " " + line + "\n";
  }
  return text;
}

std::string ControlFileNameBeside(std::string_view imageFile) {
  // The dot that starts a hidden file's name (.prog) is no extension.
  const size_t slash = imageFile.find_last_of('/');
  // A dot counts only after the last slash: "a.b/prog" has its dot at 1 and its name at 4, so it
  // becomes "a.b/prog.ctl".
  const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
  const size_t dot = imageFile.find_last_of('.');
  const bool hasExtension = dot != std::string_view::npos && dot > nameStart;
  return std::string(hasExtension ? imageFile.substr(0, dot) : imageFile) + ".ctl";
}

}  // namespace vortan
