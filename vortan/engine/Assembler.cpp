#include "vortan/engine/Assembler.h"

#include <cctype>
#include <string>

#include "vortan/engine/AsmOperands.h"
#include "vortan/engine/InstructionTable.h"
#include "vortan/engine/OperandLayout.h"

namespace vortan {

namespace {

// Whether a character constant ('x') starts at `at`: its character is taken as it stands,
// a blank or a comma included.
bool CharacterConstantAt(std::string_view text, size_t at) {
  return text[at] == '\'' && at + 2 < text.size() && text[at + 2] == '\'';
}

// The operand text with every blank removed, cut at its commas; character constants stay
// whole. False for more than three.
bool SplitOperands(std::string_view rest, std::string& compact,
                   std::array<std::string_view, kMaxOperands + 1>& operands, int& count) {
  std::array<size_t, kMaxOperands + 1> ends{};  // where each operand ends in `compact`
  count = 0;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (CharacterConstantAt(rest, i)) {
      compact += rest.substr(i, 3);
      i += 2;
    } else if (rest[i] == ',') {
      if (count == kMaxOperands) return false;
      ends[static_cast<size_t>(count++)] = compact.size();
      compact += ',';
    } else if (rest[i] != ' ') {
      compact += rest[i];
    }
  }
  if (compact.empty()) return true;
  ends[static_cast<size_t>(count++)] = compact.size();
  const std::string_view text = compact;
  size_t from = 0;
  for (int k = 0; k < count; ++k) {
    operands[static_cast<size_t>(k)] = text.substr(from, ends[static_cast<size_t>(k)] - from);
    from = ends[static_cast<size_t>(k)] + 1;
  }
  return count <= kMaxOperands;
}

bool IsNumber(OperandClass operandClass) {
  return operandClass == OperandClass::kByte || operandClass == OperandClass::kWord;
}

// Whether a classified operand may stand where the instruction has `element`.
bool Fits(OperandElement element, const ClassifiedOperand& operand, uint8_t opcode) {
  using enum OperandClass;
  const OperandClass given = operand.operandClass;
  switch (element) {
    case OperandElement::kA: return given == kA;
    case OperandElement::kAB: return given == kAB;
    case OperandElement::kC: return given == kC;
    case OperandElement::kDptr: return given == kDptr;
    case OperandElement::kAtDptr: return given == kAtDptr;
    case OperandElement::kAtADptr: return given == kAtADptr;
    case OperandElement::kAtAPc: return given == kAtAPc;
    case OperandElement::kRn: return given == kRn && operand.value == (opcode & 0x07);
    case OperandElement::kAtRi: return given == kAtRi && operand.value == (opcode & 0x01);
    case OperandElement::kDirect: return given == kSfrName || given == kByte;
    case OperandElement::kBit: return given == kSfbName || given == kByte;
    case OperandElement::kNotBit: return given == kNotBit;
    case OperandElement::kImmediate: return given == kImmByte;
    case OperandElement::kImmediate16: return given == kImmWord;
    case OperandElement::kRel:
    case OperandElement::kAddr16: return IsNumber(given);
    case OperandElement::kAddr11: return IsNumber(given) && ((operand.value >> 8) & 0x07) == (opcode >> 5);
  }
  return false;
}

// Puts one operand's value into the instruction's bytes; false when a target is out of reach.
bool Encode(const OperandField& field, uint16_t value, uint16_t address, AssembledInstruction& out) {
  switch (field.element) {
    case OperandElement::kDirect:
    case OperandElement::kBit:
    case OperandElement::kNotBit:
    case OperandElement::kImmediate:
      out.bytes[field.byteIndex] = static_cast<uint8_t>(value);
      return true;
    case OperandElement::kImmediate16:
    case OperandElement::kAddr16:
      out.bytes[1] = static_cast<uint8_t>(value >> 8);
      out.bytes[2] = static_cast<uint8_t>(value);
      return true;
    case OperandElement::kRel: {
      // The displacement counts from the next instruction, modulo 10000h.
      const uint16_t displacement = static_cast<uint16_t>(value - (address + out.length));
      if (displacement >= 0x80 && displacement < 0xFF80) return false;
      out.bytes[field.byteIndex] = static_cast<uint8_t>(displacement);
      return true;
    }
    case OperandElement::kAddr11:
      if ((value & kPageMask) != Addr11Page(address)) return false;
      out.bytes[1] = static_cast<uint8_t>(value);
      return true;
    default:
      return true;  // fixed words and registers live in the opcode
  }
}

enum class Attempt { kNoFit, kEncoded, kOutOfReach };

// The instruction of `opcode` with these operands, if the opcode's operand kind takes them:
// kOutOfReach when it does but the target lies out of the instruction's reach.
Attempt TryOpcode(uint8_t opcode, std::span<const ClassifiedOperand> form, uint16_t address, AssembledInstruction& out) {
  const InstructionRow& row = InstructionTable[opcode];
  const OperandLayout& layout = LayoutOfKind(row.kind);
  if (!layout.defined || layout.count != form.size()) return Attempt::kNoFit;
  for (size_t i = 0; i < form.size(); ++i) {
    if (!Fits(layout.fields[i].element, form[i], opcode)) return Attempt::kNoFit;
  }
  AssembledInstruction candidate;
  candidate.length = row.length;
  candidate.bytes[0] = opcode;
  for (size_t i = 0; i < form.size(); ++i) {
    if (!Encode(layout.fields[i], form[i].value, address, candidate)) return Attempt::kOutOfReach;
  }
  candidate.valid = true;
  out = candidate;
  return Attempt::kEncoded;
}

// Why operands that fit no form were refused, where one of them is clearly at fault: for an
// opcode of the mnemonic with as many operands, an operand in the place of a byte that reads
// as a larger number, or one in the place of a bit written as byte.bit of a byte that holds
// no bits.
std::string Diagnose(Mnemonic mnemonic, std::span<const std::string_view> operands, const SymbolNaming& names,
                     uint16_t address) {
  for (uint8_t opcode : OpcodesOfMnemonic(mnemonic)) {
    const OperandLayout& layout = LayoutOfKind(InstructionTable[opcode].kind);
    if (layout.count != operands.size()) continue;
    for (size_t i = 0; i < operands.size(); ++i) {
      std::string_view text = operands[i];
      const OperandElement element = layout.fields[i].element;
      const bool prefixed = element == OperandElement::kImmediate || element == OperandElement::kNotBit;
      if (prefixed && !text.empty()) text.remove_prefix(1);
      const bool byteSized = element == OperandElement::kImmediate || element == OperandElement::kDirect ||
                             element == OperandElement::kBit || element == OperandElement::kNotBit;
      if (!byteSized || text.empty() || text[0] == '-') continue;
      if (const std::optional<uint16_t> number = ParseAsmNumber(text, address); number && *number > 0xFF) {
        return "value out of range";
      }
      const bool bit = element == OperandElement::kBit || element == OperandElement::kNotBit;
      if (bit && text.find('.') != std::string_view::npos && !ParseByteDotBit(text, names, address)) {
        return "not a bit address";
      }
    }
  }
  return {};
}

}  // namespace

std::string AssemblerCase(std::string_view typed) {
  std::string text(typed);
  for (size_t i = 0; i < text.size(); ++i) {
    if (CharacterConstantAt(text, i)) {
      i += 2;
    } else {
      text[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[i])));
    }
  }
  return text;
}

AssembledInstruction AssembleLine(std::string_view text, const SymbolNaming& names, uint16_t address) {
  const AssembledInstruction invalid;
  const size_t blank = text.find(' ');
  const std::optional<Mnemonic> mnemonic = FindMnemonic(text.substr(0, blank));
  // INVAL names the undefined opcode A5h; no typed line produces it.
  if (!mnemonic || *mnemonic == Mnemonic::kInval) return invalid;

  std::string compact;
  std::array<std::string_view, kMaxOperands + 1> operands;
  int count = 0;
  const std::string_view rest = blank == std::string_view::npos ? std::string_view() : text.substr(blank);
  if (!SplitOperands(rest, compact, operands, count)) return invalid;

  const std::span<const std::string_view> texts(operands.data(), static_cast<size_t>(count));
  std::array<ClassifiedOperand, kMaxOperands> form{};
  if (!SortIntoForm(texts, names, address, form)) {
    AssembledInstruction refused;
    refused.reason = Diagnose(*mnemonic, texts, names, address);
    return refused;
  }

  // The encodings are those of the instruction table: the mnemonic's opcode whose operand
  // layout takes the sorted operands. So every valid line disassembles to itself.
  const std::span<const ClassifiedOperand> used(form.data(), static_cast<size_t>(count));
  AssembledInstruction result;
  bool outOfReach = false;
  for (uint8_t opcode : OpcodesOfMnemonic(*mnemonic)) {
    const Attempt attempt = TryOpcode(opcode, used, address, result);
    if (attempt == Attempt::kEncoded) return result;
    outOfReach = outOfReach || attempt == Attempt::kOutOfReach;
  }
  AssembledInstruction refused;
  if (outOfReach) refused.reason = "target out of reach of " + std::string(MnemonicText(*mnemonic));
  else refused.reason = Diagnose(*mnemonic, texts, names, address);
  return refused;
}

}  // namespace vortan
