/*
 * Edits a user's names, comments and range marks without touching the control file handed in. Each
 * edit works on a copy and returns it with a line describing the change; a refused edit returns no
 * file and the reason instead. A removal, a name or a mark that changes nothing is noticed by
 * comparing the copy with the original. Labels and comments are inserted by address, so lists that
 * were in address order stay so.
 */
#include "vortan/browse/NoteEdits.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "vortan/annotations/ControlFile.h"
#include "vortan/core/HexText.h"
#include "vortan/engine/Dialect.h"
#include "vortan/engine/Symbolizer.h"

namespace vortan {

namespace {

std::string At(uint16_t address) { return HexWord(address) + "h"; }

// The result is a view into `text`, so it lasts only as long as the characters it was given. Blank
// input comes back empty, which the edits take as a removal.
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool SameName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters of `b` as `a` has.
  // The casts matter too: toupper is undefined for a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// A name every assembler the listings write for reads as the user's own.
bool NameIsTaken(std::string_view name) {
  // True means the name may be used: it is safe in each of these three dialects and within the
  // label length.
  for (const Dialect dialect : {Dialect::kDefault, Dialect::kAs31, Dialect::kSdas}) {
    if (!NameIsSafe(RowOfDialect(dialect), name)) return false;
  }
  return name.size() <= AddressNames::kMaxLabelLength;
}

// The address another directive gives `name`, if one does.
std::optional<uint16_t> OtherAddressOf(const ControlFile& control, std::string_view name, uint16_t address) {
  // Directives at `address` itself are skipped, so changing Loop to LOOP in place is no clash,
  // while LOOP at another address is.
  for (const ControlLabel& label : control.labels) {
    if (label.address != address && SameName(label.name, name)) return label.address;
  }
  for (const ControlEntry& entry : control.entries) {
    if (entry.address != address && SameName(entry.name, name)) return entry.address;
  }
  return std::nullopt;
}

// A range of words keeps whole words: an odd byte at its end is left out.
std::optional<ControlRange> Whole(ControlRange range) {
  // Both ends are included, so an even difference means an odd number of bytes: 0100h-0104h is
  // five bytes and shrinks to 0100h-0103h, while a single byte holds no word and gives none.
  if (range.kind == ControlRangeKind::kWords && (range.range.last - range.range.first) % 2 == 0) {
    if (range.range.last == range.range.first) return std::nullopt;
    --range.range.last;
  }
  return range;
}

}  // namespace

// A label wins over an entry point's name, and an unnamed entry is passed over.
std::string NameInNotes(const ControlFile& control, uint16_t address) {
  for (const ControlLabel& label : control.labels) {
    if (label.address == address) return label.name;
  }
  for (const ControlEntry& entry : control.entries) {
    if (entry.address == address && !entry.name.empty()) return entry.name;
  }
  return {};
}

std::string CommentInNotes(const ControlFile& control, uint16_t address) {
  for (const ControlComment& comment : control.comments) {
    if (comment.address == address) return comment.text;
  }
  return {};
}

NoteEdit NameAddress(const ControlFile& control, uint16_t address, std::string_view typed) {
  const std::string_view name = Trim(typed);
  ControlFile next = control;
  // The old name is taken out of both places it may stand, so the address ends up with one name at
  // most.
  std::erase_if(next.labels, [&](const ControlLabel& label) { return label.address == address; });
  for (ControlEntry& entry : next.entries) {
    if (entry.address == address) entry.name.clear();
  }
  if (name.empty()) {
    if (next == control) return {std::nullopt, "No name at " + At(address)};
    return {std::move(next), "name removed at " + At(address)};
  }
  if (!NameIsTaken(name)) return {std::nullopt, "Not a valid name: " + std::string(name)};
  if (const std::optional<uint16_t> other = OtherAddressOf(control, name, address)) {
    return {std::nullopt, "Name already used at " + At(*other)};
  }
  // An entry point keeps its name on its own line; any other address gets a label.
  const auto entry = std::find_if(next.entries.begin(), next.entries.end(),
                                  [&](const ControlEntry& e) { return e.address == address; });
  if (entry != next.entries.end()) {
    entry->name = std::string(name);
  } else {
    const auto at = std::find_if(next.labels.begin(), next.labels.end(),
                                 [&](const ControlLabel& label) { return label.address > address; });
    next.labels.insert(at, {address, std::string(name)});
  }
  if (next == control) return {std::nullopt, "Already named " + std::string(name)};
  return {std::move(next), "name " + std::string(name) + " at " + At(address)};
}

NoteEdit CommentAddress(const ControlFile& control, uint16_t address, std::string_view typed) {
  const std::string_view text = Trim(typed);
  ControlFile next = control;
  std::erase_if(next.comments, [&](const ControlComment& comment) { return comment.address == address; });
  if (text.empty()) {
    if (next == control) return {std::nullopt, "No comment at " + At(address)};
    return {std::move(next), "comment removed at " + At(address)};
  }
  const auto at = std::find_if(next.comments.begin(), next.comments.end(),
                               [&](const ControlComment& comment) { return comment.address > address; });
  next.comments.insert(at, {address, std::string(text)});
  return {std::move(next), "comment at " + At(address)};
}

NoteEdit MarkRange(const ControlFile& control, AddressRange range, ControlRangeKind kind) {
  const std::optional<ControlRange> marked = Whole({kind, range});
  if (!marked) return {std::nullopt, "A table of words needs two bytes"};
  ControlFile next = control;
  std::vector<ControlRange> ranges;
  // What other marks said about these bytes gives way: the parts of them outside stay.
  for (const ControlRange& old : control.ranges) {
    if (old.range.last < range.first || old.range.first > range.last) {
      ranges.push_back(old);
      continue;
    }
    // Marking 0104h-0107h inside a text at 0100h-010Fh leaves text at 0100h-0103h and 0108h-010Fh.
    // Neither the -1 nor the +1 can wrap, as the old range reaches beyond the new one on that
    // side. A piece of a word table goes through Whole again, so a remainder of 0100h-0102h keeps
    // 0100h-0101h.
    if (old.range.first < range.first) {
      if (auto before = Whole({old.kind, {old.range.first, static_cast<uint16_t>(range.first - 1)}})) ranges.push_back(*before);
    }
    if (old.range.last > range.last) {
      if (auto after = Whole({old.kind, {static_cast<uint16_t>(range.last + 1), old.range.last}})) ranges.push_back(*after);
    }
  }
  ranges.push_back(*marked);
  // The new mark was added last and has to move to its place by address.
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const ControlRange& a, const ControlRange& b) { return a.range.first < b.range.first; });
  next.ranges = std::move(ranges);
  if (next == control) return {std::nullopt, "Already marked so"};
  return {std::move(next), std::string(DirectiveWord(kind)) + " " + At(marked->range.first) + "-" + At(marked->range.last)};
}

}  // namespace vortan
