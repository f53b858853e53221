#include "vortan/trace/TracedListing.h"

#include <map>
#include <string_view>

#include "vortan/engine/Disassembler.h"
#include "vortan/engine/InstructionTable.h"
#include "vortan/ui/HexText.h"

namespace vortan::trace {

namespace {

constexpr size_t kDataLineBytes = 16;
constexpr size_t kShortestText = 4;  // a run of fewer printable bytes stays in hex
// The Listing form's lines without code bytes (origin and data lines) keep the columns of
// the instruction lines: " : " and the empty bytes field before the mnemonic.
constexpr char kEmptyBytesField[] = " :             ";

bool IsTextByte(uint8_t byte) { return byte >= 0x20 && byte < 0x7F && byte != '\'' && byte != '"' && byte != '\\' && byte != ';'; }

std::string_view Trim(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// Does the operand text end in the branch target of the instruction `op`?
bool HasBranchTarget(uint8_t op) {
  switch (EntryKind(InstructionTable[op])) {
    case OperandKind::kRel: case OperandKind::kRn_Rel: case OperandKind::kBit_Rel: case OperandKind::kA_Imm_Rel:
    case OperandKind::kA_Direct_Rel: case OperandKind::kAtRi_Imm_Rel: case OperandKind::kRn_Imm_Rel:
    case OperandKind::kDirect_Rel: case OperandKind::kAddr11: case OperandKind::kAddr16:
      return true;
    default:
      return false;
  }
}

// A relative branch whose target lies across the end of code memory.
bool WrapsAround(uint16_t address, uint8_t op, uint8_t b1, uint8_t b2) {
  if (!HasBranchTarget(op) || (op & 0x0F) == 0x01 || op == 0x02 || op == 0x12) return false;
  const int length = InstructionLength(op);
  const int target = address + length + static_cast<int8_t>(length == 2 ? b1 : b2);
  return target < 0 || target > 0xFFFF;
}

uint16_t BranchTarget(uint16_t address, uint8_t op, uint8_t b1, uint8_t b2) {
  if ((op & 0x1F) == 0x01 || (op & 0x1F) == 0x11) return static_cast<uint16_t>(((address + 2) & 0xF800) | ((op & 0xE0) << 3) | b1);
  if (op == 0x02 || op == 0x12) return static_cast<uint16_t>((b1 << 8) | b2);
  const int length = InstructionLength(op);
  return static_cast<uint16_t>(address + length + static_cast<int8_t>(length == 2 ? b1 : b2));
}

std::vector<std::string_view> SplitOperands(std::string_view operands) {
  std::vector<std::string_view> parts;
  if (operands.empty()) return parts;
  for (size_t at = 0;;) {
    const size_t comma = operands.find(',', at);
    parts.push_back(operands.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) return parts;
    at = comma + 1;
  }
}

class Writer {
 public:
  Writer(const CodeImage& image, const TraceResult& trace, const TracedListingOptions& options)
      : image_(image), trace_(trace), options_(options) {}

  std::string Run() {
    for (uint32_t address = options_.from; address <= options_.to;) {
      if (!image_.loaded[address]) {
        ++address;
        continue;
      }
      Origin(static_cast<uint16_t>(address));
      while (address <= options_.to && image_.loaded[address]) address = Item(static_cast<uint16_t>(address));
    }
    body_ += '\n';
    if (!options_.assemblerForm) return std::move(body_);
    std::string text(DialectPreamble(options_.dialect));
    for (const auto& [name, definition] : definitions_) {
      if (!definition.line.empty()) text += definition.line + '\n';
    }
    return text + body_;
  }

 private:
  bool Listing() const { return !options_.assemblerForm; }
  bool IsCode(uint32_t address) const { return trace_.roles[address] == ByteRole::kOpcode; }
  bool Labelled(uint32_t address) const {
    return address >= options_.from && address <= options_.to && trace_.targets[address] && IsCode(address);
  }

  void Origin(uint16_t start) {
    if (Listing()) {
      body_ += ' ' + HexWord(start) + kEmptyBytesField + "ORG      " + AsmHex(HexWord(start)) + '\n';
    } else {
      if (start != options_.from || !body_.empty()) body_ += '\n';
      body_ += DialectOrigin(options_.dialect, start) + "\n\n";
    }
  }

  // Writes the instruction or the data line at `address`; returns the address after it.
  uint32_t Item(uint16_t address) {
    if (Labelled(address)) body_ += LabelName(address) + ":\n";
    if (IsCode(address)) return Instruction(address);
    uint32_t end = address + 1;
    while (end <= options_.to && end - address < kDataLineBytes && image_.loaded[end] && !IsCode(end)) ++end;
    return Data(address, end);
  }

  uint32_t Instruction(uint16_t address) {
    const uint8_t op = image_.bytes[address];
    const uint8_t b1 = image_.bytes[(address + 1u) & 0xFFFF], b2 = image_.bytes[(address + 2u) & 0xFFFF];
    std::array<char, kLineCapacity> named{}, plain{};
    int length = 0;
    const std::string_view line = FormatInstructionInto(named, address, op, b1, b2, options_.mcuMask, length);
    std::string_view mnemonic = Trim(line.substr(kLineMnemonicPosition - 1, 9));
    std::vector<std::string_view> operands = SplitOperands(line.substr(kLineOperandPosition - 1));
    std::string label;
    if (HasBranchTarget(op)) {
      const uint16_t target = BranchTarget(address, op, b1, b2);
      if (Labelled(target)) {
        label = LabelName(target);
        operands.back() = label;
      }
    }
    if (options_.assemblerForm && options_.dialect != Dialect::kDefault) {
      const std::string_view numbers = FormatInstructionInto(plain, address, op, b1, b2, 0, length);
      const std::vector<std::string_view> numbered = SplitOperands(numbers.substr(kLineOperandPosition - 1));
      for (size_t i = 0; i < operands.size() && i < numbered.size(); ++i) {
        if (operands[i] != numbered[i] && operands[i].data() != label.data()) operands[i] = Named(operands[i], numbered[i]);
      }
    }
    std::string joined;
    for (size_t i = 0; i < operands.size(); ++i) joined += (i > 0 ? "," : "") + std::string(operands[i]);
    if (options_.assemblerForm && WrapsAround(address, op, b1, b2)) {
      // No assembler reaches a target across FFFFh/0000h with a relative branch: the bytes
      // are written as they are, the instruction in the comment.
      BytesLine(address, address + static_cast<uint32_t>(length), std::string(mnemonic) + ' ' + joined);
      return address + static_cast<uint32_t>(length);
    }
    if (Listing()) {
      body_ += ' ';
      body_ += line.substr(0, kLineOperandPosition - 1);
      body_ += joined;
    } else {
      std::string field(mnemonic);
      field.resize(5, ' ');
      body_ += '\t' + field + '\t' + DialectOperands(options_.dialect, joined);
    }
    body_ += '\n';
    return address + static_cast<uint32_t>(length);
  }

  // An SFR or bit name the dialect needs defined; the number where it cannot be.
  std::string_view Named(std::string_view named, std::string_view numbered) {
    size_t prefix = 0;
    while (prefix < named.size() && (named[prefix] == '/' || named[prefix] == '#')) ++prefix;
    const std::string name(named.substr(prefix));
    std::string_view digits = numbered.substr(prefix);
    uint32_t value = 0;
    ParseHex(digits.substr(0, digits.size() - 1), value);
    auto found = definitions_.find(name);
    if (found == definitions_.end())
      found = definitions_.emplace(name, DefineName(options_.dialect, name, static_cast<uint8_t>(value))).first;
    return found->second.usable ? named : numbered;
  }

  uint32_t Data(uint16_t address, uint32_t end) {
    // Text runs get lines of their own, as quoted strings; the bytes around them stay in hex.
    uint32_t at = address;
    while (at < end) {
      uint32_t run = at;
      while (run < end && IsTextByte(image_.bytes[run])) ++run;
      if (run - at >= kShortestText) {
        DataLine(static_cast<uint16_t>(at), run, true);
        at = run;
        continue;
      }
      uint32_t hexEnd = at + 1;
      while (hexEnd < end) {
        uint32_t text = hexEnd;
        while (text < end && IsTextByte(image_.bytes[text])) ++text;
        if (text - hexEnd >= kShortestText) break;
        hexEnd = text > hexEnd ? text : hexEnd + 1;
      }
      DataLine(static_cast<uint16_t>(at), hexEnd, false);
      at = hexEnd;
    }
    return end;
  }

  void DataLine(uint16_t address, uint32_t end, bool text) {
    if (!text) {
      std::string characters;
      for (uint32_t at = address; at < end; ++at) {
        const uint8_t byte = image_.bytes[at];
        characters += byte >= 0x20 && byte < 0x7F ? static_cast<char>(byte) : '.';
      }
      return BytesLine(address, end, characters);
    }
    const char quote = DialectQuote(Spelling());
    std::string operands(1, quote);
    for (uint32_t at = address; at < end; ++at) operands += static_cast<char>(image_.bytes[at]);
    operands += quote;
    DirectiveLine(address, DialectTextDirective(Spelling()), operands);
  }

  // A DB line of the bytes from `address` to `end` with `comment`.
  void BytesLine(uint16_t address, uint32_t end, const std::string& comment) {
    std::string operands;
    for (uint32_t at = address; at < end; ++at) {
      if (at > address) operands += ',';
      operands += DialectNumber(Spelling(), AsmHex(HexByte(image_.bytes[at])));
    }
    operands += (Listing() ? "  ; " : "\t; ") + comment;
    DirectiveLine(address, DialectBytesDirective(Spelling()), operands);
  }

  // The Listing form spells its data lines as the workbench's Assembler form does.
  Dialect Spelling() const { return Listing() ? Dialect::kDefault : options_.dialect; }

  void DirectiveLine(uint16_t address, std::string_view directive, const std::string& operands) {
    if (Listing()) {
      std::string field(directive);
      field.resize(9, ' ');
      body_ += ' ' + HexWord(address) + kEmptyBytesField + field + operands + '\n';
    } else {
      body_ += '\t' + std::string(directive) + '\t' + operands + '\n';
    }
  }

  const CodeImage& image_;
  const TraceResult& trace_;
  const TracedListingOptions& options_;
  std::string body_;
  std::map<std::string, NameDefinition> definitions_;  // of the names used, by name
};

}  // namespace

std::string LabelName(uint16_t address) { return "L" + HexWord(address); }

std::string TracedListing(const CodeImage& image, const TraceResult& trace, const TracedListingOptions& options) {
  return Writer(image, trace, options).Run();
}

}  // namespace vortan::trace
