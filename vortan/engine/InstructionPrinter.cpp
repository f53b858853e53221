#include "vortan/engine/InstructionPrinter.h"

#include <array>
#include <cassert>
#include <cstring>
#include <string_view>
#include <utility>

#include "vortan/core/HexText.h"

namespace vortan {

namespace {

// A short text kept in fixed cells, so that it is copied as one block of all its cells
// and the line's end then moves by its length.
template <size_t N>
struct Cells {
  std::array<char, N> cells{};
  uint8_t length = 0;

  constexpr void Append(std::string_view text) {
    assert(length + text.size() <= N);
    for (char ch : text) cells[length++] = ch;
  }
  char* PutInto(char* out) const {
    std::memcpy(out, cells.data(), N);
    return out + length;
  }
};

// An operand whose text depends on the instruction's bytes, its address or the names, and
// the fixed text that follows it up to the next such operand (",A", ",@R1", ",").
struct OperandStep {
  OperandField field;  // kDirect, kBit, kNotBit, kImmediate, kImmediate16, kRel, kAddr11 or kAddr16
  Cells<8> suffix;
};

// Everything of an opcode's line that depends on nothing but the opcode: for the screen the
// " : ", the opcode's digits, the blanks and the mnemonic; for a source line the tabs and
// the mnemonic; then the fixed operand text up to the first operand that varies. Then the
// operands that vary, in order.
struct LineTemplate {
  Cells<40> head;
  uint8_t stepCount = 0;
  std::array<OperandStep, 3> steps{};
};

enum class TemplateForm { kScreen, kSource, kOperands };

constexpr size_t kSecondBytePosition = kLineBytesPosition - 1 + 3;
constexpr size_t kThirdBytePosition = kLineBytesPosition - 1 + 6;

constexpr void PutHead(LineTemplate& line, TemplateForm form, uint8_t opcode) {
  const MnemonicName& mnemonic = MnemonicTable[static_cast<size_t>(InstructionTable[opcode].mnemonic)];
  switch (form) {
    case TemplateForm::kScreen:
      line.head.cells.fill(' ');
      line.head.length = 4;
      line.head.Append(" : ");
      line.head.length = kLineBytesPosition - 1;
      line.head.Append({detail::kHexPairs[opcode].data(), 2});
      line.head.length = kLineMnemonicPosition - 1;
      line.head.Append({mnemonic.cells, sizeof mnemonic.cells});
      line.head.length = kLineOperandPosition - 1;
      break;
    case TemplateForm::kSource:
      line.head.Append("\t");
      line.head.Append({mnemonic.cells, sizeof mnemonic.cells});
      line.head.Append("\t");
      break;
    case TemplateForm::kOperands:
      break;
  }
}

constexpr LineTemplate BuildTemplate(TemplateForm form, uint8_t opcode) {
  LineTemplate line{};
  PutHead(line, form, opcode);
  // Fixed text goes to the head until the first operand that varies, then behind the last one.
  const auto appendFixed = [&line](std::string_view text) {
    if (line.stepCount == 0) {
      line.head.Append(text);
    } else {
      line.steps[line.stepCount - 1].suffix.Append(text);
    }
  };
  const OperandLayout& layout = LayoutOfKind(InstructionTable[opcode].kind);
  for (int i = 0; i < layout.count; ++i) {
    const OperandField& field = layout.fields[i];
    if (i > 0) appendFixed(",");
    switch (field.element) {
      case OperandElement::kRn:
        appendFixed("R");
        appendFixed(std::string_view("01234567").substr(opcode & 0x07, 1));
        break;
      case OperandElement::kAtRi:
        appendFixed("@R");
        appendFixed(std::string_view("01").substr(opcode & 0x01, 1));
        break;
      case OperandElement::kNotBit:
        appendFixed("/");
        line.steps[line.stepCount++] = {field, {}};
        break;
      case OperandElement::kImmediate:
      case OperandElement::kImmediate16:
        appendFixed("#");
        line.steps[line.stepCount++] = {field, {}};
        break;
      case OperandElement::kDirect:
      case OperandElement::kBit:
      case OperandElement::kRel:
      case OperandElement::kAddr11:
      case OperandElement::kAddr16:
        line.steps[line.stepCount++] = {field, {}};
        break;
      default:
        appendFixed(FixedOperandText(field.element));
        break;
    }
  }
  return line;
}

// Constants, computed by the compiler from the instruction and operand tables: a static
// initialiser elsewhere that prints a line before main finds them complete.
constexpr std::array<LineTemplate, 256> BuildTemplates(TemplateForm form) {
  std::array<LineTemplate, 256> all{};
  for (int opcode = 0; opcode < 256; ++opcode) all[opcode] = BuildTemplate(form, static_cast<uint8_t>(opcode));
  return all;
}
constexpr std::array<LineTemplate, 256> kScreenTemplates = BuildTemplates(TemplateForm::kScreen);
constexpr std::array<LineTemplate, 256> kSourceTemplates = BuildTemplates(TemplateForm::kSource);
constexpr std::array<LineTemplate, 256> kOperandTemplates = BuildTemplates(TemplateForm::kOperands);

// One operand that varies, then its fixed text. `kStep` is known to the compiler, so each
// opcode's printer below holds its operands' code without a loop or a choice left.
template <const std::array<LineTemplate, 256>& kTemplates, int kOpcode, int kIndex>
char* PutOperand(char* end, const DecodedInstruction& instruction, const Symbolizer& names) {
  constexpr const OperandStep& kStep = kTemplates[kOpcode].steps[kIndex];
  constexpr OperandElement kElement = kStep.field.element;
  const uint16_t value = OperandValue<kElement>(instruction, kStep.field.byteIndex);
  if constexpr (kElement == OperandElement::kDirect) {
    end = names.Direct(static_cast<uint8_t>(value)).PutInto(end);
  } else if constexpr (kElement == OperandElement::kBit || kElement == OperandElement::kNotBit) {
    end = names.Bit(static_cast<uint8_t>(value)).PutInto(end);
  } else if constexpr (kElement == OperandElement::kImmediate) {
    end = names.PutByteNumber(end, static_cast<uint8_t>(value));
  } else if constexpr (kElement == OperandElement::kImmediate16) {
    end = names.PutConstant(end, instruction.address, value);
  } else {  // kRel, kAddr11, kAddr16: a code address
    end = names.PutCodeAddress(end, value);
  }
  return kStep.suffix.PutInto(end);
}

// The line of one opcode in one form: the template's head, for the screen the address and
// the bytes written into it, then the operands that vary. A listing of the whole image prints
// some 40000 lines: each is a call through the table below and a few stores.
template <const std::array<LineTemplate, 256>& kTemplates, int kOpcode>
char* PrintOpcode(char* out, const DecodedInstruction& instruction, const Symbolizer& names) {
  constexpr const LineTemplate& kLine = kTemplates[kOpcode];
  char* end = kLine.head.PutInto(out);
  if constexpr (&kTemplates == &kScreenTemplates) {
    PutHexWord(out, instruction.address);
    constexpr int kLength = InstructionTable[kOpcode].length;
    if constexpr (kLength >= 2) PutHexByte(out + kSecondBytePosition, instruction.bytes[1]);
    if constexpr (kLength == 3) PutHexByte(out + kThirdBytePosition, instruction.bytes[2]);
  }
  if constexpr (kLine.stepCount > 0) end = PutOperand<kTemplates, kOpcode, 0>(end, instruction, names);
  if constexpr (kLine.stepCount > 1) end = PutOperand<kTemplates, kOpcode, 1>(end, instruction, names);
  if constexpr (kLine.stepCount > 2) end = PutOperand<kTemplates, kOpcode, 2>(end, instruction, names);
  return end;
}

using Printer = OpcodePrinter;

template <const std::array<LineTemplate, 256>& kTemplates, size_t... kOpcodes>
constexpr std::array<Printer, 256> Printers(std::index_sequence<kOpcodes...>) {
  return {&PrintOpcode<kTemplates, static_cast<int>(kOpcodes)>...};
}
constexpr std::array<Printer, 256> kScreenPrinters = Printers<kScreenTemplates>(std::make_index_sequence<256>());
constexpr std::array<Printer, 256> kSourcePrinters = Printers<kSourceTemplates>(std::make_index_sequence<256>());
constexpr std::array<Printer, 256> kOperandPrinters = Printers<kOperandTemplates>(std::make_index_sequence<256>());

}  // namespace

char* PrintInstruction(char* out, LineLayout layout, const DecodedInstruction& instruction, const Symbolizer& names) {
  const std::array<Printer, 256>& printers = layout == LineLayout::kSource ? kSourcePrinters : kScreenPrinters;
  return printers[instruction.Opcode()](out, instruction, names);
}

std::span<const OpcodePrinter, 256> PrintersOf(LineLayout layout) {
  return layout == LineLayout::kSource ? kSourcePrinters : kScreenPrinters;
}

char* PrintOperands(char* out, const DecodedInstruction& instruction, const Symbolizer& names) {
  return kOperandPrinters[instruction.Opcode()](out, instruction, names);
}

}  // namespace vortan
