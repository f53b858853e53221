/*
 * Cuts the traced 64 KB into lines once and makes the text of a line on demand. The constructor
 * collects comments, text marks and labels before Build runs, because Build splits data at them. A
 * line keeps just its address, length and kind; Text reads bytes, table entries and labels again,
 * so the traced image must stay unchanged as long as the lines are used. LineOf rests on the lines
 * being in address order.
 */
#include "vortan/browse/TracedLines.h"

#include <algorithm>
#include <cstring>

#include "vortan/core/HexText.h"
#include "vortan/engine/DecodedInstruction.h"
#include "vortan/engine/InstructionPrinter.h"

namespace vortan {

namespace {

using trace::ByteRole;
using trace::EntryForm;

constexpr uint32_t kBytesPerLine = 8;  // "DB" and 8 bytes with their characters fit 76 columns
constexpr uint32_t kTextPerLine = 40;
constexpr uint32_t kShortestText = 4;  // fewer printable bytes stay in hex
// The bytes field of a line without code bytes, so that directives stand where mnemonics do.
constexpr std::string_view kEmptyBytesField = " :             ";
constexpr size_t kDirectiveWidth = 9;

// The quote is no text byte because PutDataLine writes a text between single quotes without
// escaping anything.
bool IsTextByte(uint8_t byte) { return byte >= 0x20 && byte < 0x7F && byte != '\''; }

// Copies without a closing zero and returns the new end; the caller must have the room.
char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

char* PutDirective(char* out, std::string_view directive) {
  out = Put(out, directive);
  for (size_t i = directive.size(); i < kDirectiveWidth; ++i) *out++ = ' ';
  return out;
}

TracedLineKind KindOfEntry(EntryForm form) {
  switch (form) {
    case EntryForm::kWordHighFirst: return TracedLineKind::kWordHigh;
    case EntryForm::kWordLowFirst: return TracedLineKind::kWordLow;
    case EntryForm::kLowByte: return TracedLineKind::kLowByte;
    case EntryForm::kHighByte: return TracedLineKind::kHighByte;
  }
  return TracedLineKind::kBytes;
}

}  // namespace

TracedLines::TracedLines(const TracedImage& traced, const ControlFile& control, const SymbolNaming& names)
    : traced_(traced), names_(names) {
  // Of two comments at one address the later one stays.
  for (const ControlComment& comment : control.comments) comments_[comment.address] = comment.text;
  for (const ControlRange& range : control.ranges) {
    if (range.kind != ControlRangeKind::kText) continue;
    // The 32-bit counter lets a range that ends at FFFFh finish; a 16-bit one would wrap to 0000h
    // and never stop.
    for (uint32_t address = range.range.first; address <= range.range.last; ++address) textMarks_.set(address);
  }
  NameAddresses(control);
  // The symbolizer gets the labels and the marked constants after NameAddresses has filled both.
  names_.NameCodeAddresses(&labels_);
  names_.NameConstants(&constants_);
  Build();
}

// The made-up labels of the targets and of the data code reads, then the user's names over them.
void TracedLines::NameAddresses(const ControlFile& control) {
  const trace::TraceResult& result = traced_.result;
  const trace::CodeImage image = traced_.Image();
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    if (!image.loaded[address]) continue;
    const ByteRole role = result.roles[address];
    // A target inside an instruction, on an operand byte, gets no made-up label: no line starts
    // there for the label to stand above.
    if (role == ByteRole::kOpcode && result.targets[address]) {
      labels_.SetCodeLabel(static_cast<uint16_t>(address));
    } else if (role == ByteRole::kData && result.dataTargets[address]) {
      labels_.SetDataLabel(static_cast<uint16_t>(address));
    }
  }
  for (const ControlEntry& entry : control.entries) {
    if (!entry.name.empty()) labels_.Set(entry.address, entry.name);
  }
  for (const ControlLabel& label : control.labels) labels_.Set(label.address, label.name);
  // A constant is marked under the address it is listed at, not under its value. This comes last
  // because it asks which values have a label, the user's names included.
  for (const auto& [at, value] : result.addressConstants) {
    if (labels_.Has(value)) constants_.set(at);
  }
}

void TracedLines::Build() {
  const trace::TraceResult& result = traced_.result;
  const trace::CodeImage image = traced_.Image();
  lines_.reserve(16384);
  for (uint32_t address = 0; address <= 0xFFFF;) {
    const auto at = static_cast<uint16_t>(address);
    // A name on an operand byte gets no label line, as it would split the line of the instruction.
    if (labels_.Has(at) && result.roles[address] != ByteRole::kOperand) {
      lines_.push_back({at, 0, TracedLineKind::kLabel});
    }
    if (result.roles[address] == ByteRole::kOpcode) {
      const int length = Decode(address, {image.bytes[address], image.bytes[(address + 1) & 0xFFFF],
                                          image.bytes[(address + 2) & 0xFFFF]})
                             .Length();
      // No line may run past FFFFh. Three bytes at FFFFh would end at 10002h, so such an opcode is
      // shown as data instead; two bytes at FFFEh end at 10000h and still fit.
      if (address + static_cast<uint32_t>(length) <= 0x10000) {
        lines_.push_back({at, static_cast<uint8_t>(length), TracedLineKind::kInstruction});
        address += static_cast<uint32_t>(length);
        continue;
      }
    }
    // Data up to the next instruction, label, comment or change between loaded and not.
    uint32_t end = address + 1;
    // A comment ends the run because CommentOf gives just the first comment within a line. A
    // change between loaded and not ends it because RunFrom judges a line by its first byte.
    while (end <= 0xFFFF && result.roles[end] != ByteRole::kOpcode && !labels_.Has(static_cast<uint16_t>(end)) &&
           comments_.count(static_cast<uint16_t>(end)) == 0 && image.loaded[end] == image.loaded[address])
      ++end;
    while (address < end) address = AddData(address, end);
  }
}

uint32_t TracedLines::TextRun(uint32_t at, uint32_t end) const {
  uint32_t run = at;
  while (run < end && IsTextByte(traced_.flat.Image().bytes[run])) ++run;
  return run - at;
}

// Needs the table entries in address order. The pointer leads into the traced result, and is null
// when no entry starts exactly at this address.
const trace::TableEntry* TracedLines::EntryAt(uint32_t at) const {
  const std::vector<trace::TableEntry>& entries = traced_.result.tableEntries;
  const auto found = std::lower_bound(entries.begin(), entries.end(), at,
                                      [](const trace::TableEntry& entry, uint32_t a) { return entry.address < a; });
  return found != entries.end() && found->address == at ? &*found : nullptr;
}

// Whether a text or a table entry starts at `at`, so that a line of bytes ends before it.
bool TracedLines::StartsData(uint32_t at, uint32_t end) const {
  // These tests must agree with the ones in AddData: a line of bytes that stopped by other rules
  // would swallow the start of a text or an entry.
  const uint32_t text = TextRun(at, end);
  return EntryAt(at) != nullptr || text >= kShortestText || (textMarks_[at] && text > 0);
}

// One data line from `at`; returns the address after it.
uint32_t TracedLines::AddData(uint32_t at, uint32_t end) {
  const auto address = static_cast<uint16_t>(at);
  if (const trace::TableEntry* entry = EntryAt(at)) {
    const TracedLineKind kind = KindOfEntry(entry->form);
    const uint32_t length = kind == TracedLineKind::kWordHigh || kind == TracedLineKind::kWordLow ? 2 : 1;
    // A label or comment on the second byte can cut a word entry: at 0100h with the end at 0101h,
    // 0102h lies beyond it. The bytes are then shown as text or in hex.
    if (at + length <= end) {
      lines_.push_back({address, static_cast<uint8_t>(length), kind});
      return at + length;
    }
  }
  const uint32_t text = TextRun(at, end);
  if (text >= kShortestText || (textMarks_[at] && text > 0)) {
    // A run of 90 characters becomes lines of 40, 40 and 10. Of a run of 42 the last two are too
    // few for a text and go to hex, unless the user marked them as text.
    const uint32_t length = std::min(text, kTextPerLine);
    lines_.push_back({address, static_cast<uint8_t>(length), TracedLineKind::kText});
    return at + length;
  }
  // One byte is taken without a test, so that the loop in Build moves on even when a cut word
  // entry starts here.
  uint32_t next = at + 1;
  while (next < end && next - at < kBytesPerLine && !StartsData(next, end)) ++next;
  lines_.push_back({address, static_cast<uint8_t>(next - at), TracedLineKind::kBytes});
  return next;
}

// A label line and the line below it share an address; the search passes both and steps back to
// the one with the bytes. With a label and a three-byte instruction at 0030h and the next line at
// 0033h, 0031h gives the instruction. The first line starts at 0000h, so the result is never -1.
int TracedLines::LineOf(uint16_t address) const {
  const auto after = std::upper_bound(lines_.begin(), lines_.end(), address,
                                      [](uint16_t a, const TracedLine& line) { return a < line.address; });
  return static_cast<int>(after - lines_.begin()) - 1;
}

AddressRange TracedLines::RunFrom(int index) const {
  const uint16_t first = At(index).address;
  const trace::CodeImage image = traced_.Image();
  uint32_t last = first;
  for (int next = index; next < Count(); ++next) {
    const TracedLine& line = At(next);
    // A label on the starting line itself does not end the run.
    if (next > index && line.kind == TracedLineKind::kLabel) break;
    if (!image.loaded[line.address] && image.loaded[first]) break;
    // A starting label line has length 0 and gives the address before its own for a moment; the
    // line with bytes that follows every label puts that right.
    last = line.address + line.length - 1u;
  }
  return {first, static_cast<uint16_t>(std::max<uint32_t>(last, first))};
}

// A comment on any byte of the line counts, so one at 0031h shows beside a three-byte instruction
// at 0030h. The first by address is taken. The view points into comments_.
std::string_view TracedLines::CommentOf(const TracedLine& line) const {
  if (line.kind == TracedLineKind::kLabel) return {};
  const auto found = comments_.lower_bound(line.address);
  if (found == comments_.end() || found->first >= line.address + static_cast<uint32_t>(line.length)) return {};
  return found->second;
}

std::string TracedLines::Text(int index) const {
  const TracedLine& line = At(index);
  const trace::CodeImage image = traced_.Image();
  char text[kPrintedLineCapacity + 64];
  char* out = text;
  if (line.kind == TracedLineKind::kInstruction) {
    const uint32_t a = line.address;
    const DecodedInstruction instruction =
        Decode(line.address, {image.bytes[a], image.bytes[(a + 1) & 0xFFFF], image.bytes[(a + 2) & 0xFFFF]});
    // Blanks at the end are cut off below, so that a comment stands two blanks after the last
    // operand.
    out = PrintInstruction(out, LineLayout::kScreen, instruction, names_);
    while (out > text && out[-1] == ' ') --out;
  } else {
    out = PutHexWord(out, line.address);
    if (line.kind == TracedLineKind::kLabel) {
      out = Put(out, " : ");
      out = labels_.Put(out, line.address);
      *out++ = ':';
      return {text, out};
    }
    out = PutDataLine(Put(out, kEmptyBytesField), line);
  }
  std::string result(text, out);
  // The user's comment takes the place of the characters that a line of bytes otherwise shows.
  if (const std::string_view comment = CommentOf(line); !comment.empty()) {
    result.append("  ; ").append(comment);
  } else if (line.kind == TracedLineKind::kBytes) {
    result += "  ; ";
    for (uint32_t i = 0; i < line.length; ++i) {
      const uint8_t byte = image.bytes[line.address + i];
      // A quote is shown as itself here, unlike in a text, since no quotes enclose these
      // characters.
      result += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
    }
  }
  return result;
}

// For 0120h without a label the high byte is printed as the number 01h and the low one as 20h;
// with a label the assembler is left to split the address.
char* TracedLines::PutByteOf(char* out, uint16_t target, bool high) const {
  if (!labels_.Has(target)) return names_.PutByteNumber(out, static_cast<uint8_t>(high ? target >> 8 : target));
  out = Put(out, high ? "HIGH(" : "LOW(");
  out = labels_.Put(out, target);
  *out++ = ')';
  return out;
}

char* TracedLines::PutDataLine(char* out, const TracedLine& line) const {
  const trace::CodeImage image = traced_.Image();
  const uint32_t at = line.address;
  switch (line.kind) {
    case TracedLineKind::kText:
      out = PutDirective(out, "DB");
      *out++ = '\'';
      for (uint32_t i = 0; i < line.length; ++i) *out++ = static_cast<char>(image.bytes[at + i]);
      *out++ = '\'';
      return out;
    case TracedLineKind::kWordHigh:
      // AddData gives the entry kinds just to addresses where EntryAt found an entry, so the
      // lookup here does not come back null.
      return names_.PutCodeAddress(PutDirective(out, "DW"), EntryAt(at)->target);
    case TracedLineKind::kWordLow: {
      const uint16_t target = EntryAt(at)->target;
      out = PutByteOf(PutDirective(out, "DB"), target, false);
      *out++ = ',';
      return PutByteOf(out, target, true);
    }
    case TracedLineKind::kLowByte:
    case TracedLineKind::kHighByte:
      return PutByteOf(PutDirective(out, "DB"), EntryAt(at)->target, line.kind == TracedLineKind::kHighByte);
    // Just kBytes comes here, as Text deals with labels and instructions itself.
    default:
      out = PutDirective(out, "DB");
      for (uint32_t i = 0; i < line.length; ++i) {
        if (i > 0) *out++ = ',';
        out = names_.PutByteNumber(out, image.bytes[at + i]);
      }
      return out;
  }
}

}  // namespace vortan
