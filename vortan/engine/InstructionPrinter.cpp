#include "vortan/engine/InstructionPrinter.h"

#include <array>
#include <cassert>
#include <cstring>
#include <string_view>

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
constinit const std::array<LineTemplate, 256> kScreenTemplates = BuildTemplates(TemplateForm::kScreen);
constinit const std::array<LineTemplate, 256> kSourceTemplates = BuildTemplates(TemplateForm::kSource);
constinit const std::array<LineTemplate, 256> kOperandTemplates = BuildTemplates(TemplateForm::kOperands);

// The operands that vary, written behind the template's head. A listing of the whole image
// prints some 40000 lines, so each costs a copy of the template and a few look-ups.
char* PutOperands(char* end, const LineTemplate& line, const DecodedInstruction& instruction, const Symbolizer& names) {
  for (int i = 0; i < line.stepCount; ++i) {
    const OperandStep& step = line.steps[i];
    const uint16_t value = instruction.OperandOf(step.field).value;
    switch (step.field.element) {
      case OperandElement::kDirect:
        end = names.Direct(static_cast<uint8_t>(value)).PutInto(end);
        break;
      case OperandElement::kBit:
      case OperandElement::kNotBit:
        end = names.Bit(static_cast<uint8_t>(value)).PutInto(end);
        break;
      case OperandElement::kImmediate:
        end = names.PutByteNumber(end, static_cast<uint8_t>(value));
        break;
      case OperandElement::kImmediate16:
        end = names.PutConstant(end, instruction.address, value);
        break;
      default:  // kRel, kAddr11, kAddr16: a code address
        end = names.PutCodeAddress(end, value);
        break;
    }
    end = step.suffix.PutInto(end);
  }
  return end;
}

}  // namespace

char* PrintInstruction(char* out, LineLayout layout, const DecodedInstruction& instruction, const Symbolizer& names) {
  if (layout == LineLayout::kSource) {
    const LineTemplate& line = kSourceTemplates[instruction.Opcode()];
    return PutOperands(line.head.PutInto(out), line, instruction, names);
  }
  const LineTemplate& line = kScreenTemplates[instruction.Opcode()];
  char* const end = line.head.PutInto(out);
  PutHexWord(out, instruction.address);
  const int length = instruction.Length();
  if (length >= 2) PutHexByte(out + kSecondBytePosition, instruction.bytes[1]);
  if (length == 3) PutHexByte(out + kThirdBytePosition, instruction.bytes[2]);
  return PutOperands(end, line, instruction, names);
}

char* PrintOperands(char* out, const DecodedInstruction& instruction, const Symbolizer& names) {
  const LineTemplate& line = kOperandTemplates[instruction.Opcode()];
  return PutOperands(line.head.PutInto(out), line, instruction, names);
}

}  // namespace vortan
