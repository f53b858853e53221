#include "vortan/engine/Disassembler.h"

#include <array>
#include <cassert>
#include <cstring>

#include "vortan/core/HexText.h"
#include "vortan/engine/InstructionTable.h"
#include "vortan/engine/OperandLayout.h"
#include "vortan/symbols/SymbolTables.h"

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

// Every byte in the assembler's form: "12H", "0FFH".
constexpr std::array<Cells<4>, 256> ByteNumberTexts() {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<Cells<4>, 256> all{};
  for (int value = 0; value < 256; ++value) {
    Cells<4>& text = all[value];
    if (value >= 0xA0) text.cells[text.length++] = '0';
    text.cells[text.length++] = kDigits[value >> 4];
    text.cells[text.length++] = kDigits[value & 0x0F];
    text.cells[text.length++] = 'H';
  }
  return all;
}
constexpr std::array<Cells<4>, 256> kByteNumbers = ByteNumberTexts();

// A word in the assembler's form: "1234H", "0C000H".
char* PutWordNumber(char* out, uint16_t value) {
  *out = '0';
  out += value >= 0xA000 ? 1 : 0;
  out = PutHexWord(out, value);
  *out++ = 'H';
  return out;
}

// The operand text of every direct and of every bit address: its symbol while symbols are
// on and one fits the MCU mask, else its number. A record with an empty name (a malformed
// symbol line) is not used, since an empty operand could not be read back. Derived again
// when the mask, the symbol option or the tables change.
struct AddressTexts {
  bool built = false;
  uint32_t generation = 0;
  uint16_t mask = 0;
  std::array<Cells<kSymbolNameLength>, 256> direct;
  std::array<Cells<kSymbolNameLength>, 256> bit;
};

void BuildTexts(std::array<Cells<kSymbolNameLength>, 256>& texts, const SymbolTableType& table, uint16_t mask) {
  for (int value = 0; value < 256; ++value) {
    const SymbolRecord* symbol = mask != 0 ? FindSymbolByAddress(table, static_cast<uint8_t>(value), mask) : nullptr;
    Cells<kSymbolNameLength> text;
    if (symbol != nullptr && !symbol->name.empty()) {
      text.Append(std::string_view(symbol->name).substr(0, kSymbolNameLength));
    } else {
      const Cells<4>& number = kByteNumbers[value];
      text.Append({number.cells.data(), number.length});
    }
    texts[value] = text;
  }
}

// The texts of the names last asked for. A listing asks with the same names for every line;
// tables of other contents carry another generation number.
const AddressTexts& TextsFor(const SymbolNaming& names) {
  static AddressTexts texts;
  const uint32_t generation = names.tables != nullptr ? names.tables->generation : 0;
  if (!texts.built || texts.generation != generation || texts.mask != names.mask) {
    BuildTexts(texts.direct, names.Sfrs(), names.mask);
    BuildTexts(texts.bit, names.Sfbs(), names.mask);
    texts.built = true;
    texts.generation = generation;
    texts.mask = names.mask;
  }
  return texts;
}

// An operand whose text depends on the instruction's bytes or address, and the fixed text
// that follows it up to the next such operand (",A", ",@R1", ",").
struct OperandStep {
  OperandElement element;  // kDirect, kBit, kImmediate, kRel, kAddr11, kAddr16 or kImmediate16
  uint8_t byteIndex;
  Cells<8> suffix;
};

// Everything of an opcode's line that depends on nothing but the opcode: the " : ", the
// opcode's digits, the blanks, the mnemonic and the fixed operand text up to the first
// operand that varies; then the operands that vary, in order.
struct LineTemplate {
  Cells<40> head;
  uint8_t length;
  uint8_t stepCount;
  std::array<OperandStep, 3> steps;
};

constexpr size_t kSecondBytePosition = kLineBytesPosition - 1 + 3;
constexpr size_t kThirdBytePosition = kLineBytesPosition - 1 + 6;

constexpr LineTemplate BuildTemplate(uint8_t opcode) {
  const uint16_t entry = InstructionTable[opcode];
  LineTemplate line{};
  line.length = static_cast<uint8_t>(EntryLength(entry));
  line.head.cells.fill(' ');
  line.head.length = 4;
  line.head.Append(" : ");
  line.head.length = kLineBytesPosition - 1;
  line.head.Append({detail::kHexPairs[opcode].data(), 2});
  line.head.length = kLineMnemonicPosition - 1;
  const MnemonicName& mnemonic = MnemonicTable[static_cast<size_t>(EntryMnemonic(entry))];
  line.head.Append({mnemonic.cells, sizeof mnemonic.cells});
  line.head.length = kLineOperandPosition - 1;

  // Fixed text goes to the head until the first operand that varies, then behind the last one.
  const auto appendFixed = [&line](std::string_view text) {
    if (line.stepCount == 0) {
      line.head.Append(text);
    } else {
      line.steps[line.stepCount - 1].suffix.Append(text);
    }
  };
  const OperandLayout& layout = LayoutOfKind(EntryKind(entry));
  if (!layout.defined) {
    appendFixed("Error");
    return line;
  }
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
        line.steps[line.stepCount++] = {OperandElement::kBit, field.byteIndex, {}};
        break;
      case OperandElement::kImmediate:
      case OperandElement::kImmediate16:
        appendFixed("#");
        [[fallthrough]];
      case OperandElement::kDirect:
      case OperandElement::kBit:
      case OperandElement::kRel:
      case OperandElement::kAddr11:
      case OperandElement::kAddr16:
        line.steps[line.stepCount++] = {field.element, field.byteIndex, {}};
        break;
      default:
        appendFixed(FixedOperandText(field.element));
        break;
    }
  }
  return line;
}

// Constants, computed by the compiler from the instruction and operand tables: a static
// initialiser elsewhere that formats a line before main finds them complete.
constexpr std::array<LineTemplate, 256> BuildTemplates() {
  std::array<LineTemplate, 256> all{};
  for (int opcode = 0; opcode < 256; ++opcode) all[opcode] = BuildTemplate(static_cast<uint8_t>(opcode));
  return all;
}
constinit const std::array<LineTemplate, 256> kLineTemplates = BuildTemplates();

}  // namespace

// The line is the opcode's template with the address, the operand bytes and the operands
// that vary written in: a listing of the whole image formats some 40000 lines, so each
// costs a copy of the template and a few look-ups. The longest line (28 characters up to the
// operands, three operands of at most 8 and two commas) and the whole cells copied behind
// its end stay within kLineCapacity, because names are cut to kSymbolNameLength.
InstructionText FormatInstructionInto(LineBuffer out, uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                      const SymbolNaming& names) {
  const LineTemplate& line = kLineTemplates[b0];
  char* const begin = out.data();
  char* end = line.head.PutInto(begin);
  PutHexWord(begin, address);
  if (line.length >= 2) PutHexByte(begin + kSecondBytePosition, b1);
  if (line.length == 3) PutHexByte(begin + kThirdBytePosition, b2);

  const uint8_t bytes[3] = {b0, b1, b2};
  const AddressTexts* texts = nullptr;
  for (int i = 0; i < line.stepCount; ++i) {
    const OperandStep& step = line.steps[i];
    const uint8_t value = bytes[step.byteIndex];
    switch (step.element) {
      case OperandElement::kDirect:
        if (texts == nullptr) texts = &TextsFor(names);
        end = texts->direct[value].PutInto(end);
        break;
      case OperandElement::kBit:
        if (texts == nullptr) texts = &TextsFor(names);
        end = texts->bit[value].PutInto(end);
        break;
      case OperandElement::kImmediate:
        end = kByteNumbers[value].PutInto(end);
        break;
      case OperandElement::kRel:
        end = PutWordNumber(end, static_cast<uint16_t>(address + line.length + static_cast<int8_t>(value)));
        break;
      case OperandElement::kAddr11:
        end = PutWordNumber(end, static_cast<uint16_t>(Addr11Page(address) | ((b0 & 0xE0) << 3) | b1));
        break;
      default:  // kAddr16, kImmediate16: B1 high, B2 low
        end = PutWordNumber(end, static_cast<uint16_t>(b1 << 8 | b2));
        break;
    }
    end = step.suffix.PutInto(end);
  }
  return {{begin, static_cast<size_t>(end - begin)}, line.length};
}

DisassembledInstruction FormatInstruction(uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                          const SymbolNaming& names) {
  char line[kLineCapacity];
  const InstructionText text = FormatInstructionInto(line, address, b0, b1, b2, names);
  return {std::string(text.text), text.length};
}

DisassembledInstruction DisassembleInstruction(const CodeMemory& code, uint16_t address, const SymbolNaming& names) {
  char line[kLineCapacity];
  const InstructionText text = DisassembleInstructionInto(line, code, address, names);
  return {std::string(text.text), text.length};
}

}  // namespace vortan
