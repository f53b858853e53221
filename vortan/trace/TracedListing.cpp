#include "vortan/trace/TracedListing.h"

#include <cctype>
#include <map>
#include <string_view>

#include "vortan/core/HexText.h"
#include "vortan/engine/Disassembler.h"
#include "vortan/engine/InstructionTable.h"
#include "vortan/symbols/SymbolTables.h"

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

// A branch with a displacement byte.
bool IsRelative(uint8_t op) { return HasBranchTarget(op) && (op & 0x0F) != 0x01 && op != 0x02 && op != 0x12; }

// An AJMP or ACALL in the last two bytes of a 2 KB page, whose target lies in the next page.
bool CrossesPage(uint16_t address, uint8_t op) { return (op & 0x0F) == 0x01 && (address & 0x07FF) >= 0x07FE; }

uint16_t BranchTarget(uint16_t address, uint8_t op, uint8_t b1, uint8_t b2) {
  if ((op & 0x1F) == 0x01 || (op & 0x1F) == 0x11) return static_cast<uint16_t>(((address + 2) & 0xF800) | ((op & 0xE0) << 3) | b1);
  if (op == 0x02 || op == 0x12) return static_cast<uint16_t>((b1 << 8) | b2);
  const int length = InstructionLength(op);
  return static_cast<uint16_t>(address + length + static_cast<int8_t>(length == 2 ? b1 : b2));
}

// Operand kinds whose direct-looking operand is a bit address.
bool IsBitKind(OperandKind kind) {
  return kind == OperandKind::kBit || kind == OperandKind::kBit_C || kind == OperandKind::kC_Bit ||
         kind == OperandKind::kC_NotBit || kind == OperandKind::kBit_Rel;
}

// An operand that is a name from the symbol file rather than a register, a number or a label:
// it begins with a letter and is none of the register words.
bool IsSymbolName(std::string_view operand) {
  constexpr std::string_view kRegisterWords[] = {"A", "C", "AB", "DPTR", "R0", "R1", "R2", "R3", "R4", "R5", "R6", "R7"};
  if (operand.empty() || !std::isalpha(static_cast<unsigned char>(operand[0]))) return false;
  for (const std::string_view word : kRegisterWords) {
    if (operand == word) return false;
  }
  return true;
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
      : image_(image), trace_(trace), options_(options) {
    body_.reserve(kReservedBytes);
  }

  std::string Run() {
    for (uint32_t address = options_.from; address <= options_.to;) {
      if (!image_.loaded[address]) {
        ++address;
        continue;
      }
      Origin(static_cast<uint16_t>(address));
      while (address <= options_.to && image_.loaded[address]) address = Item(static_cast<uint16_t>(address));
    }
    // Output for a script ends with its last line, as the other batch listings do.
    if (!options_.assemblerForm) return std::move(body_);
    std::string text(DialectPreamble(options_.dialect));
    for (const auto& [name, definition] : definitions_) {
      if (!definition.line.empty()) text += definition.line + '\n';
    }
    return text + body_;
  }

 private:
  // Enough for the Listing form of a whole image of code.
  static constexpr size_t kReservedBytes = 2u << 20;

  bool Listing() const { return !options_.assemblerForm; }
  bool IsCode(uint32_t address) const { return trace_.roles[address] == ByteRole::kOpcode; }
  bool Labelled(uint32_t address) const {
    return address >= options_.from && address <= options_.to && trace_.targets[address] && IsCode(address);
  }

  void AppendHexWord(uint16_t value) {
    char digits[4];
    PutHexWord(digits, value);
    body_.append(digits, 4);
  }
  void AppendLabel(uint16_t address) {
    body_ += 'L';
    AppendHexWord(address);
  }

  void Origin(uint16_t start) {
    if (Listing()) {
      body_ += ' ';
      AppendHexWord(start);
      body_ += kEmptyBytesField;
      body_ += "ORG      ";
      body_ += AsmHex(HexWord(start));
      body_ += '\n';
    } else {
      if (start != options_.from || !body_.empty()) body_ += '\n';
      body_ += DialectOrigin(options_.dialect, start);
      body_ += "\n\n";
    }
  }

  // Writes the instruction or the data line at `address`; returns the address after it.
  uint32_t Item(uint16_t address) {
    if (Labelled(address)) {
      AppendLabel(address);
      body_ += ":\n";
    }
    if (IsCode(address)) return Instruction(address);
    uint32_t end = address + 1;
    while (end <= options_.to && end - address < kDataLineBytes && image_.loaded[end] && !IsCode(end)) ++end;
    return Data(address, end);
  }

  uint32_t Instruction(uint16_t address) {
    const uint8_t op = image_.bytes[address];
    const uint8_t b1 = image_.bytes[(address + 1u) & 0xFFFF], b2 = image_.bytes[(address + 2u) & 0xFFFF];
    std::array<char, kLineCapacity> buffer;
    const InstructionText formatted = FormatInstructionInto(buffer, address, op, b1, b2, options_.names);
    const std::string_view line = formatted.text;
    const int length = formatted.length;
    const uint32_t next = address + static_cast<uint32_t>(length);
    std::string_view operands = line.substr(kLineOperandPosition - 1);
    // The branch target is the last operand: the operands before it stay, the label follows.
    bool labelled = false;
    uint16_t target = 0;
    if (HasBranchTarget(op)) {
      target = BranchTarget(address, op, b1, b2);
      if ((labelled = Labelled(target))) {
        const size_t comma = operands.rfind(',');
        operands = comma == std::string_view::npos ? std::string_view() : operands.substr(0, comma + 1);
      }
    }
    std::string renamed;
    if (options_.assemblerForm && options_.dialect != Dialect::kDefault && options_.names.mask != 0) {
      renamed = DefinedNames(op, line.substr(kLineOperandPosition - 1), labelled);
      if (!renamed.empty()) operands = renamed;
    }
    const bool sdas = options_.dialect == Dialect::kSdas;
    if (options_.assemblerForm && (WrapsAround(address, op, b1, b2) ||
                                   (sdas && (CrossesPage(address, op) || (IsRelative(op) && !labelled))))) {
      // No assembler reaches a target across FFFFh/0000h with a relative branch; the sdas
      // linker takes the 2 KB page of an AJMP or ACALL from the instruction's own address
      // rather than the next one, and in long sources it misplaces some relative branches
      // to a plain number by two bytes. Such instructions are written as their bytes, the
      // instruction in the comment.
      BytesLine(address, next, std::string(Trim(line.substr(kLineMnemonicPosition - 1, 9))) + ' ' +
                                   std::string(line.substr(kLineOperandPosition - 1)));
      return next;
    }
    if (Listing()) {
      body_ += ' ';
      body_ += line.substr(0, kLineOperandPosition - 1);
      body_ += operands;
    } else {
      body_ += '\t';
      body_ += line.substr(kLineMnemonicPosition - 1, 5);  // every mnemonic fits in 5
      body_ += '\t';
      AppendDialectOperands(body_, options_.dialect, operands);
    }
    if (labelled) AppendLabel(target);
    body_ += '\n';
    return next;
  }

  // The operands (without a labelled target) with each SFR or bit name the dialect cannot
  // take written as its number; empty when they need no change. Each name used is noted for
  // its definition.
  std::string DefinedNames(uint8_t op, std::string_view named, bool labelled) {
    if (options_.names.tables == nullptr) return {};
    const std::vector<std::string_view> operands = SplitOperands(named);
    const bool bit = IsBitKind(EntryKind(InstructionTable[op]));
    std::string text;
    bool changed = false;
    const size_t kept = labelled ? operands.size() - 1 : operands.size();
    for (size_t i = 0; i < kept; ++i) {
      std::string_view operand = operands[i];
      const bool negated = !operand.empty() && operand[0] == '/';
      const std::string_view name = operand.substr(negated ? 1 : 0);
      if (IsSymbolName(name)) {
        const SymbolRecord* symbol =
            FindSymbolByName(bit ? options_.names.Sfbs() : options_.names.Sfrs(), name, options_.names.mask);
        if (symbol != nullptr && !Usable(name, symbol->address)) {
          text += negated ? "/" : "";
          text += AsmHex(HexByte(symbol->address));
          changed = true;
          operand = {};
        }
      }
      text += operand;
      if (i + 1 < operands.size()) text += ',';
    }
    return changed ? text : std::string();
  }

  // Whether the dialect takes `name` for `address`, noting its definition.
  bool Usable(std::string_view name, uint8_t address) {
    auto found = definitions_.find(name);
    if (found == definitions_.end())
      found = definitions_.emplace(std::string(name), DefineName(options_.dialect, name, address)).first;
    return found->second.usable;
  }

  uint32_t Data(uint16_t address, uint32_t end) {
    // Text runs get lines of their own, as quoted strings; the bytes around them stay in hex.
    uint32_t at = address;
    while (at < end) {
      uint32_t run = at;
      while (run < end && IsTextByte(image_.bytes[run])) ++run;
      if (run - at >= kShortestText) {
        TextLine(static_cast<uint16_t>(at), run);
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
      std::string characters;
      for (uint32_t byte = at; byte < hexEnd; ++byte) {
        const uint8_t value = image_.bytes[byte];
        characters += value >= 0x20 && value < 0x7F ? static_cast<char>(value) : '.';
      }
      BytesLine(static_cast<uint16_t>(at), hexEnd, characters);
      at = hexEnd;
    }
    return end;
  }

  void TextLine(uint16_t address, uint32_t end) {
    StartDirective(address, DialectTextDirective(Spelling()));
    const char quote = DialectQuote(Spelling());
    body_ += quote;
    for (uint32_t at = address; at < end; ++at) body_ += static_cast<char>(image_.bytes[at]);
    body_ += quote;
    body_ += '\n';
  }

  // A DB line of the bytes from `address` to `end` with `comment`.
  void BytesLine(uint16_t address, uint32_t end, std::string_view comment) {
    StartDirective(address, DialectBytesDirective(Spelling()));
    for (uint32_t at = address; at < end; ++at) {
      if (at > address) body_ += ',';
      char digits[6];
      AppendDialectNumber(body_, Spelling(), std::string_view(digits, PutAsmHex(digits, HexPair(image_.bytes[at])) - digits));
    }
    body_ += Listing() ? "  ; " : "\t; ";
    body_ += comment;
    body_ += '\n';
  }

  static std::string_view HexPair(uint8_t value) { return {detail::kHexPairs[value].data(), 2}; }

  // The Listing form spells its data lines as the workbench's Assembler form does.
  Dialect Spelling() const { return Listing() ? Dialect::kDefault : options_.dialect; }

  // The start of a data line up to its operands.
  void StartDirective(uint16_t address, std::string_view directive) {
    if (Listing()) {
      body_ += ' ';
      AppendHexWord(address);
      body_ += kEmptyBytesField;
      body_ += directive;
      body_.append(9 - directive.size(), ' ');
    } else {
      body_ += '\t';
      body_ += directive;
      body_ += '\t';
    }
  }

  const CodeImage& image_;
  const TraceResult& trace_;
  const TracedListingOptions& options_;
  std::string body_;
  std::map<std::string, NameDefinition, std::less<>> definitions_;  // of the names used, by name
};

}  // namespace

std::string LabelName(uint16_t address) { return "L" + HexWord(address); }

std::string TracedListing(const CodeImage& image, const TraceResult& trace, const TracedListingOptions& options) {
  return Writer(image, trace, options).Run();
}

}  // namespace vortan::trace
