#include "vortan/listing/CodeListing.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/core/HexText.h"
#include "vortan/engine/DecodedInstruction.h"
#include "vortan/engine/InstructionPrinter.h"
#include "vortan/engine/OperandLayout.h"
#include "vortan/engine/Symbolizer.h"

namespace vortan {

namespace {

using trace::ByteRole;
using trace::EntryForm;
using trace::TableEntry;

constexpr uint32_t kDataLineBytes = 16;
constexpr uint32_t kShortestText = 4;  // a run of fewer printable bytes stays in hex
constexpr int kBytesPerTableLine = 4;  // LOW(...) and HIGH(...) entries on one line
// The Listing form's lines without code bytes (origin and data lines) keep the columns of
// the instruction lines: " : " and the empty bytes field before the mnemonic.
constexpr std::string_view kEmptyBytesField = " :             ";
constexpr uint8_t kCarriageReturn = 0x0D, kLineFeed = 0x0A;

// Characters a text line takes between its quotes in every dialect: no quote of either
// kind, no backslash (an escape in as31 and sdas), no semicolon (a comment for some).
bool IsTextByte(uint8_t byte) {
  return byte >= 0x20 && byte < 0x7F && byte != '\'' && byte != '"' && byte != '\\' && byte != ';';
}

char* Put(char* out, std::string_view text) {
  std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

class Writer {
 public:
  Writer(const trace::CodeImage& image, const CodeListingRequest& request)
      : image_(image),
        request_(request),
        dialect_(RowOfDialect(request.dialect)),
        logForm_(request.trace == nullptr && request.dialect == Dialect::kDefault),
        names_(request.names, dialect_, logForm_ ? BitForm::kNumber : BitForm::kByteDotBit,
               request.trace != nullptr ? &request.trace->ramNames : nullptr),
        numbers_(SymbolNaming{}, Spelling()) {
    if (request.trace != nullptr) {
      NameTargets();
      names_.NameCodeAddresses(&labels_);
      names_.NameConstants(&constants_);
    }
  }

  void Run(ListingOutput& out) {
    if (logForm_) return LogListing(out);
    // The names an assembler must be told come before the first line that uses them: a walk
    // without output finds them first.
    const bool definitions = request_.source && !dialect_.definition.empty();
    if (definitions) Walk(nullptr);
    if (request_.source) {
      std::string_view preamble = dialect_.preamble;
      if (!preamble.empty() && preamble.back() == '\n') preamble.remove_suffix(1);
      if (!preamble.empty()) out.Line(preamble);
    }
    if (definitions) {
      for (const auto& [name, line] : Definitions()) out.Line(line);
    }
    Walk(&out);
  }

 private:
  bool Loaded(uint32_t address) const { return address <= 0xFFFF && image_.loaded[address]; }
  uint8_t Byte(uint32_t address) const { return image_.bytes[address & 0xFFFF]; }
  bool IsCode(uint32_t address) const {
    return request_.trace == nullptr || request_.trace->roles[address] == ByteRole::kOpcode;
  }
  DecodedInstruction InstructionAt(uint32_t address) const {
    return Decode(static_cast<uint16_t>(address), {Byte(address), Byte(address + 1), Byte(address + 2)});
  }

  // The labels the listing defines: every target of the trace that begins an instruction in
  // the range, every data address code reads that lies in data there; and the names of the
  // addresses MOV DPTR,#data16 loads, where those are labelled.
  void NameTargets() {
    const trace::TraceResult& trace = *request_.trace;
    for (uint32_t address = request_.from; address <= request_.to; ++address) {
      if (!image_.loaded[address]) continue;
      const ByteRole role = trace.roles[address];
      if (role == ByteRole::kOpcode && trace.targets[address]) {
        labels_.SetCodeLabel(static_cast<uint16_t>(address));
      } else if (role == ByteRole::kData && trace.dataTargets[address]) {
        labels_.SetDataLabel(static_cast<uint16_t>(address));
      }
    }
    // The names the user and the toolchain gave: on every line that begins at the address.
    for (const auto& [address, name] : trace.names) {
      if (address >= request_.from && address <= request_.to && image_.loaded[address] &&
          trace.roles[address] != ByteRole::kOperand)
        labels_.Set(address, name);
    }
    for (const auto& [at, value] : trace.addressConstants) {
      if (at >= request_.from && at <= request_.to && labels_.Has(value)) constants_.set(at);
    }
  }

  // The LOG file's code listing: the screen's lines, or the CSEG source in which the
  // undefined opcode becomes a DB line of its bytes. The running address counts past FFFFh,
  // so a listing that reaches the end of code memory ends there instead of starting again at
  // 0000h; the last instruction's bytes are taken from 0000h on.
  void LogListing(ListingOutput& out) {
    if (request_.source && !(out.Line(DialectOrigin(dialect_, request_.from)) && out.Line(""))) return;
    // A listing of the whole image has some 40000 lines: the bytes, the range's end and the
    // output's place are kept at hand rather than read again after every character written.
    const uint8_t* const bytes = image_.bytes.data();
    const uint32_t to = request_.to;
    const bool source = request_.source;
    const std::span<const OpcodePrinter, 256> printers = PrintersOf(source ? LineLayout::kSource : LineLayout::kScreen);
    char* next = out.Next();
    const char* last = out.Last();
    for (uint32_t address = request_.from; address <= to;) {
      const DecodedInstruction instruction =
          address <= 0xFFFD ? Decode(static_cast<uint16_t>(address), {bytes[address], bytes[address + 1], bytes[address + 2]})
                            : InstructionAt(address);
      if (!source) {
        *next = ' ';
        next = printers[instruction.Opcode()](next + 1, instruction, names_);
      } else if (instruction.GetFlow() == Flow::kUndefined) {
        next = LogDataLine(next, instruction);
      } else {
        next = printers[instruction.Opcode()](next, instruction, names_);
      }
      *next++ = '\n';
      if (next > last) {
        next = out.Carry(next);
        if (out.Stopped()) return;
      }
      address += static_cast<uint32_t>(instruction.Length());
    }
    out.Carry(next);
  }

  // The data listing's DB line: every byte with the leading 0, so that none reads as a name.
  static char* LogDataLine(char* out, const DecodedInstruction& instruction) {
    out = Put(out, "\tDB\t");
    for (int i = 0; i < instruction.Length(); ++i) {
      if (i > 0) *out++ = ',';
      *out++ = '0';
      out = PutHexByte(out, instruction.bytes[static_cast<size_t>(i)]);
      *out++ = 'H';
    }
    return out;
  }

  // The listing's walk over the range, or the same walk without output (`out` null) to find
  // the names the lines use.
  void Walk(ListingOutput* out) {
    out_ = out;
    wroteLine_ = false;
    nextEntry_ = 0;
    for (uint32_t address = request_.from; address <= request_.to && !Stopped();) {
      if (!image_.loaded[address]) {
        ++address;
        continue;
      }
      uint32_t blockEnd = address;
      while (blockEnd < request_.to && image_.loaded[blockEnd + 1]) ++blockEnd;
      if (!Dry()) Origin(static_cast<uint16_t>(address));
      while (address <= blockEnd && !Stopped()) address = Item(address, blockEnd);
    }
  }
  bool Dry() const { return out_ == nullptr; }
  bool Stopped() const { return out_ != nullptr && out_->Stopped(); }

  // Whether `a` and `b` lie in one loaded block of the range: every byte between them is
  // loaded (a relative branch reaches 128 bytes at most).
  bool SameBlock(uint32_t a, uint32_t b) const {
    const uint32_t low = std::min(a, b), high = std::max(a, b);
    if (low < request_.from || high > request_.to) return false;
    for (uint32_t address = low; address <= high; ++address) {
      if (!image_.loaded[address]) return false;
    }
    return true;
  }

  void Origin(uint16_t start) {
    if (!request_.source) {
      char* room = StartDirective(start, "ORG");
      out_->Commit(Put(room, DialectWord(dialect_, start)));
      return;
    }
    if (start != request_.from || wroteLine_) out_->Line("");
    out_->Line(DialectOrigin(dialect_, start));
    out_->Line("");
    wroteLine_ = true;
  }

  // The instruction or the data lines at `address`; returns the address after them.
  uint32_t Item(uint32_t address, uint32_t blockEnd) {
    if (!Dry() && HasComment(address)) CommentLine(request_.trace->comments.at(static_cast<uint16_t>(address)));
    if (!Dry() && labels_.Has(static_cast<uint16_t>(address))) {
      char* room = labels_.Put(out_->Room(), static_cast<uint16_t>(address));
      *room++ = ':';
      out_->Commit(room);
    }
    if (IsCode(address)) return Instruction(address, blockEnd);
    return Data(address, blockEnd);
  }

  uint32_t Instruction(uint32_t address, uint32_t blockEnd) {
    const DecodedInstruction instruction = InstructionAt(address);
    const uint32_t end = instruction.End();
    // The listing holds exactly its range and the loaded bytes: an instruction that runs
    // past them is listed as the bytes up to there.
    if (end - 1 > blockEnd) {
      if (!Dry()) BytesLine(address, blockEnd + 1, InstructionComment(instruction));
      return blockEnd + 1;
    }
    if (request_.source && !Writable(instruction)) {
      if (!Dry()) BytesLine(address, end, InstructionComment(instruction));
      return end;
    }
    if (Dry()) {
      NoteNamesUsed(instruction);
      return end;
    }
    char* room = out_->Room();
    if (request_.source) {
      room = PrintInstruction(room, LineLayout::kSource, instruction, names_);
    } else {
      *room++ = ' ';
      room = PrintInstruction(room, LineLayout::kScreen, instruction, names_);
    }
    out_->Commit(room);
    return end;
  }

  // The comments of the trace (the user's, and the mark on guessed code) stand on a line of
  // their own before the line at their address; a control character shows as '?'.
  bool HasComment(uint32_t address) const {
    return request_.trace != nullptr && !request_.trace->comments.empty() &&
           request_.trace->comments.count(static_cast<uint16_t>(address)) != 0;
  }
  void CommentLine(std::string_view text) {
    std::string line(request_.source ? "\t; " : "; ");
    for (const char ch : text.substr(0, kListingLineRoom - 8)) {
      line += static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F ? '?' : ch;
    }
    out_->Line(line);
  }

  // Whether the assembler of the dialect gives back the instruction's bytes from its line.
  // No assembler reaches a target across FFFFh/0000h with a relative branch, none takes the
  // undefined opcode; the sdas linker takes the 2 KB page of an AJMP or ACALL from the
  // instruction's own address rather than the next one and refuses one to a plain number,
  // and misplaces by two bytes a relative branch to a target in another origin block or to
  // a plain number.
  bool Writable(const DecodedInstruction& instruction) const {
    if (instruction.GetFlow() == Flow::kUndefined || TargetWrapsAround(instruction)) return false;
    const std::optional<Operand> addr11 = instruction.Find(OperandElement::kAddr11);
    if (addr11 && dialect_.addr11PageOfInstruction &&
        ((instruction.address & 0x07FF) >= 0x07FE || !labels_.Has(addr11->value)))
      return false;
    const std::optional<Operand> rel = instruction.Find(OperandElement::kRel);
    if (rel && dialect_.relativeOnlyWithinBlock &&
        (!labels_.Has(rel->value) || !SameBlock(instruction.address, rel->value)))
      return false;
    return true;
  }

  // The instruction as the comment of the line of its bytes.
  std::string InstructionComment(const DecodedInstruction& instruction) const {
    char operands[kPrintedLineCapacity];
    const char* end = PrintOperands(operands, instruction, names_);
    std::string text(MnemonicText(instruction.GetMnemonic()));
    if (end != operands) text.append(" ").append(operands, static_cast<size_t>(end - operands));
    return text;
  }

  // The SFR and bit names an instruction line used, for the definitions an assembler needs.
  void NoteNamesUsed(const DecodedInstruction& instruction) {
    if (dialect_.definition.empty()) return;
    for (int i = 0; i < instruction.OperandCount(); ++i) {
      const Operand operand = instruction.OperandAt(i);
      const auto value = static_cast<uint8_t>(operand.value);
      if (operand.element == OperandElement::kDirect) {
        directUsed_[value] = directUsed_[value] || names_.DirectIsName(value);
      } else if (operand.element == OperandElement::kBit || operand.element == OperandElement::kNotBit) {
        bitUsed_[value] = bitUsed_[value] || names_.BitIsName(value) || names_.BitUsesByteName(value);
        if (names_.BitUsesByteName(value) && dialect_.computesByteDotBit) directUsed_[ByteOfBit(value)] = true;
      }
    }
  }

  // The definitions of the names used that the assembler does not know with their address,
  // by name.
  std::map<std::string, std::string> Definitions() const {
    std::map<std::string, std::string> lines;
    const auto define = [&](std::string_view name, int address) {
      if (PredefinedAddress(dialect_, name) == address) return;
      lines.emplace(std::string(name), DialectDefinition(dialect_, name, static_cast<uint8_t>(address)));
    };
    for (int address = 0; address < 256; ++address) {
      const auto value = static_cast<uint8_t>(address);
      if (directUsed_[value]) define(names_.Direct(value).View(), address);
      // as31 works byte.bit out from the byte's name; sdas takes "P0.2" as a name of its own.
      if (bitUsed_[value] && (names_.BitIsName(value) || !dialect_.computesByteDotBit)) define(names_.Bit(value).View(), address);
    }
    return lines;
  }

  // Data bytes from `address` up to the next code, label or the block's end: texts, tables
  // of code addresses, lines of at most 16 bytes.
  uint32_t Data(uint32_t address, uint32_t blockEnd) {
    uint32_t end = address + 1;
    while (end <= blockEnd && !IsCode(end) && !labels_.Has(static_cast<uint16_t>(end)) && !HasComment(end)) ++end;
    if (Dry()) return end;
    for (uint32_t at = address; at < end;) {
      if (const TableEntry* entry = EntryAt(at); entry != nullptr && EntryFits(*entry, end)) {
        at = TableLine(at, end);
      } else if (TextRun(at, end) >= kShortestText) {
        at = TextLine(at, end);
      } else {
        at = HexLine(at, end);
      }
    }
    return end;
  }

  uint32_t TextRun(uint32_t at, uint32_t end) const {
    uint32_t run = at;
    while (run < end && IsTextByte(Byte(run))) ++run;
    return run - at;
  }

  // The table entry at `at`, found by walking the sorted entries along with the listing.
  const TableEntry* EntryAt(uint32_t at) {
    if (request_.trace == nullptr) return nullptr;
    const std::vector<TableEntry>& entries = request_.trace->tableEntries;
    while (nextEntry_ < entries.size() && entries[nextEntry_].address < at) ++nextEntry_;
    return nextEntry_ < entries.size() && entries[nextEntry_].address == at ? &entries[nextEntry_] : nullptr;
  }
  static bool IsWord(EntryForm form) { return form == EntryForm::kWordHighFirst || form == EntryForm::kWordLowFirst; }
  static bool EntryFits(const TableEntry& entry, uint32_t end) { return !IsWord(entry.form) || entry.address + 2u <= end; }

  // A DW line of an address high byte first, a DB line of LOW and HIGH of one low byte first,
  // or a DB line of up to four LOW (or HIGH) bytes of a split table.
  uint32_t TableLine(uint32_t at, uint32_t end) {
    const TableEntry& entry = *EntryAt(at);
    const bool word = IsWord(entry.form);
    char* room = StartDirective(static_cast<uint16_t>(at), word && entry.form == EntryForm::kWordHighFirst
                                                               ? dialect_.wordsDirective
                                                               : dialect_.bytesDirective);
    if (entry.form == EntryForm::kWordHighFirst) {
      room = PutAddress(room, entry.target);
      out_->Commit(room);
      return at + 2;
    }
    if (entry.form == EntryForm::kWordLowFirst) {
      room = PutByteOf(room, entry.target, false);
      *room++ = ',';
      room = PutByteOf(room, entry.target, true);
      out_->Commit(room);
      return at + 2;
    }
    uint32_t next = at;
    for (int count = 0; count < kBytesPerTableLine && next < end; ++count) {
      const TableEntry* more = EntryAt(next);
      if (more == nullptr || more->form != entry.form) break;
      if (next > at) *room++ = ',';
      room = PutByteOf(room, more->target, more->form == EntryForm::kHighByte);
      ++next;
    }
    out_->Commit(room);
    return next;
  }

  // A code address by its label, else as its number; its low or high byte likewise.
  char* PutAddress(char* out, uint16_t address) const { return names_.PutCodeAddress(out, address); }
  char* PutByteOf(char* out, uint16_t address, bool high) const {
    if (!labels_.Has(address)) return numbers_.PutByteNumber(out, static_cast<uint8_t>(high ? address >> 8 : address));
    out = Put(out, high ? dialect_.highPrefix : dialect_.lowPrefix);
    out = labels_.Put(out, address);
    return Put(out, high ? dialect_.highSuffix : dialect_.lowSuffix);
  }

  // A text of up to the dialect's limit, with the line ends and the zero that end it where
  // the dialect takes numbers in a text line.
  uint32_t TextLine(uint32_t at, uint32_t end) {
    const Dialect spelling = request_.source ? request_.dialect : Dialect::kDefault;
    const DialectRow& row = RowOfDialect(spelling);
    const uint32_t run = std::min(TextRun(at, end), static_cast<uint32_t>(row.textLimit));
    char* room = StartDirective(static_cast<uint16_t>(at), row.textDirective);
    *room++ = row.quote;
    for (uint32_t i = 0; i < run; ++i) *room++ = static_cast<char>(Byte(at + i));
    *room++ = row.quote;
    uint32_t next = at + run;
    if (row.textWithBytes && run == TextRun(at, end)) {
      for (int ends = 0; ends < 2 && next < end && (Byte(next) == kCarriageReturn || Byte(next) == kLineFeed); ++ends) {
        *room++ = ',';
        room = numbers_.PutByteNumber(room, Byte(next++));
      }
      if (next < end && Byte(next) == 0) {
        *room++ = ',';
        room = numbers_.PutByteNumber(room, Byte(next++));
      }
    }
    out_->Commit(room);
    return next;
  }

  // Up to 16 bytes in hex, up to a text run, a table entry or the end.
  uint32_t HexLine(uint32_t at, uint32_t end) {
    uint32_t hexEnd = at + 1;
    while (hexEnd < end && hexEnd - at < kDataLineBytes && EntryAt(hexEnd) == nullptr) {
      const uint32_t text = TextRun(hexEnd, end);
      if (text >= kShortestText) break;
      hexEnd = std::min(text > 0 ? hexEnd + text : hexEnd + 1, at + kDataLineBytes);
    }
    std::string characters;
    for (uint32_t byte = at; byte < hexEnd; ++byte) {
      const uint8_t value = Byte(byte);
      characters += value >= 0x20 && value < 0x7F ? static_cast<char>(value) : '.';
    }
    BytesLine(at, hexEnd, characters);
    return hexEnd;
  }

  // A DB line of the bytes from `address` to `end` with `comment`.
  void BytesLine(uint32_t address, uint32_t end, std::string_view comment) {
    char* room = StartDirective(static_cast<uint16_t>(address), Spelling().bytesDirective);
    for (uint32_t at = address; at < end; ++at) {
      if (at > address) *room++ = ',';
      room = numbers_.PutByteNumber(room, Byte(at));
    }
    room = Put(room, request_.source ? "\t; " : "  ; ");
    room = Put(room, comment.substr(0, kListingLineRoom - 128));
    out_->Commit(room);
  }

  // The Listing form spells its data lines as the workbench's Assembler form does.
  const DialectRow& Spelling() const { return request_.source ? dialect_ : RowOfDialect(Dialect::kDefault); }

  // The start of a data line up to its operands, in the line's room.
  char* StartDirective(uint16_t address, std::string_view directive) {
    char* room = out_->Room();
    if (request_.source) {
      *room++ = '\t';
      room = Put(room, directive);
      *room++ = '\t';
      return room;
    }
    *room++ = ' ';
    room = PutHexWord(room, address);
    room = Put(room, kEmptyBytesField);
    room = Put(room, directive);
    for (size_t i = directive.size(); i < 9; ++i) *room++ = ' ';
    return room;
  }

  const trace::CodeImage& image_;
  const CodeListingRequest& request_;
  const DialectRow& dialect_;
  const bool logForm_;
  Symbolizer names_;
  Symbolizer numbers_;  // the dialect's numbers, for data
  AddressNames labels_;
  std::bitset<65536> constants_;  // the MOV DPTR,#data16 whose value is named
  ListingOutput* out_ = nullptr;  // null while the walk only looks for the names used
  bool wroteLine_ = false;
  size_t nextEntry_ = 0;
  std::bitset<256> directUsed_;
  std::bitset<256> bitUsed_;
};

}  // namespace

void WriteCodeListing(const trace::CodeImage& image, const CodeListingRequest& request, ListingOutput& out) {
  Writer(image, request).Run(out);
}

std::string CodeLabel(uint16_t address) { return "L" + HexWord(address); }
std::string DataLabel(uint16_t address) { return "D" + HexWord(address); }

}  // namespace vortan
