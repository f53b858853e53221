#include "vortan/engine/Disassembler.h"

#include "vortan/engine/InstructionTable.h"
#include "vortan/engine/OperandLayout.h"
#include "vortan/ui/HexText.h"
#include "vortan/ui/Workbench.h"
#include "vortan/symbols/SymbolTables.h"

namespace vortan {

namespace {

struct InstructionBytes {
  uint16_t address;
  int length;
  uint8_t b[3];
};

void AppendByteNumber(std::string& line, uint8_t value) { line += AsmHex(HexByte(value)); }
void AppendWordNumber(std::string& line, uint16_t value) { line += AsmHex(HexWord(value)); }

// A direct or bit address: its symbol while symbols are on and one fits the MCU mask, else
// the number. A record with an empty name (a malformed symbol line) is not used, since an
// empty operand could not be read back.
void AppendAddressName(std::string& line, const SymbolTableType& table, uint8_t value, uint16_t mcuMask) {
  if (optionSymbols) {
    const SymbolRecord* symbol = FindSymbolByAddress(table, value, mcuMask);
    if (symbol != nullptr && !symbol->name.empty()) {
      line += symbol->name;
      return;
    }
  }
  AppendByteNumber(line, value);
}

uint16_t RelativeTarget(const InstructionBytes& ins, uint8_t displacement) {
  return static_cast<uint16_t>(ins.address + ins.length + static_cast<int8_t>(displacement));
}

uint16_t PageTarget(const InstructionBytes& ins) {
  return static_cast<uint16_t>(Addr11Page(ins.address) | ((ins.b[0] & 0xE0) << 3) | ins.b[1]);
}

void AppendOperand(std::string& line, const OperandField& field, const InstructionBytes& ins, uint16_t mcuMask) {
  const uint8_t value = ins.b[field.byteIndex];
  const uint16_t word = static_cast<uint16_t>(ins.b[1] << 8 | ins.b[2]);
  switch (field.element) {
    case OperandElement::kRn:
      line += 'R';
      line += static_cast<char>('0' + (ins.b[0] & 0x07));
      break;
    case OperandElement::kAtRi:
      line += "@R";
      line += static_cast<char>('0' + (ins.b[0] & 0x01));
      break;
    case OperandElement::kDirect:
      AppendAddressName(line, SfrTable, value, mcuMask);
      break;
    case OperandElement::kBit:
      AppendAddressName(line, SfbTable, value, mcuMask);
      break;
    case OperandElement::kNotBit:
      line += '/';
      AppendAddressName(line, SfbTable, value, mcuMask);
      break;
    case OperandElement::kImmediate:
      line += '#';
      AppendByteNumber(line, value);
      break;
    case OperandElement::kRel:
      AppendWordNumber(line, RelativeTarget(ins, value));
      break;
    case OperandElement::kAddr11:
      AppendWordNumber(line, PageTarget(ins));
      break;
    case OperandElement::kImmediate16:
      line += '#';
      AppendWordNumber(line, word);
      break;
    case OperandElement::kAddr16:
      AppendWordNumber(line, word);
      break;
    default:
      line += FixedOperandText(field.element);
      break;
  }
}

void PadTo(std::string& line, int position) {
  line.resize(static_cast<size_t>(position - 1), ' ');
}

}  // namespace

DisassembledInstruction FormatInstruction(uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                          uint16_t mcuMask) {
  const uint16_t entry = InstructionTable[b0];
  const InstructionBytes ins{address, EntryLength(entry), {b0, b1, b2}};

  DisassembledInstruction result;
  result.length = ins.length;
  std::string& line = result.text;
  line.reserve(kLineMaxLength + 3);
  line += HexWord(address);
  line += " : ";
  for (int i = 0; i < ins.length; ++i) {
    if (i > 0) line += ' ';
    line += HexByte(ins.b[i]);
  }
  PadTo(line, kLineMnemonicPosition);
  line += MnemonicText(EntryMnemonic(entry));
  PadTo(line, kLineOperandPosition);

  const OperandLayout& layout = LayoutOfKind(EntryKind(entry));
  if (!layout.defined) {
    line += "Error";
    return result;
  }
  for (int i = 0; i < layout.count; ++i) {
    if (i > 0) line += ',';
    AppendOperand(line, layout.fields[i], ins, mcuMask);
  }
  return result;
}

DisassembledInstruction DisassembleInstruction(uint16_t address) {
  return FormatInstruction(address, GetCodeByte(address), GetCodeByte(static_cast<uint16_t>(address + 1)),
                           GetCodeByte(static_cast<uint16_t>(address + 2)), currentMcuMask);
}

}  // namespace vortan
