#include "vortan/engine/Disassembler.h"

#include <cstring>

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

// The line is written through a plain pointer to its end, which each step takes and
// returns, so that it stays in a register. The longest line (28 characters up to the
// operands, three operands of at most 9 and two commas) stays within kLineCapacity because
// names are cut to kSymbolNameLength. The texts are a few characters each, so they are
// copied character by character rather than through memcpy.
char* Put(char* out, std::string_view text) {
  for (char ch : text) *out++ = ch;
  return out;
}

char* PutByteNumber(char* out, uint8_t value) {
  char digits[2];
  return PutAsmHex(out, {digits, PutHexByte(digits, value)});
}

char* PutWordNumber(char* out, uint16_t value) {
  char digits[4];
  return PutAsmHex(out, {digits, PutHexWord(digits, value)});
}

// The symbol of a direct or bit address while symbols are on and one fits the MCU mask;
// empty for none. A record with an empty name (a malformed symbol line) is not used either,
// since an empty operand could not be read back.
std::string_view AddressName(const SymbolTableType& table, uint8_t value, uint16_t mcuMask) {
  if (!optionSymbols) return {};
  const SymbolRecord* symbol = FindSymbolByAddress(table, value, mcuMask);
  return symbol != nullptr ? std::string_view(symbol->name) : std::string_view();
}

// The address's symbol, else its number.
char* PutAddress(char* out, const SymbolTableType& table, uint8_t value, uint16_t mcuMask) {
  const std::string_view name = AddressName(table, value, mcuMask);
  return name.empty() ? PutByteNumber(out, value) : Put(out, name.substr(0, kSymbolNameLength));
}

uint16_t RelativeTarget(const InstructionBytes& ins, uint8_t displacement) {
  return static_cast<uint16_t>(ins.address + ins.length + static_cast<int8_t>(displacement));
}

uint16_t PageTarget(const InstructionBytes& ins) {
  return static_cast<uint16_t>(Addr11Page(ins.address) | ((ins.b[0] & 0xE0) << 3) | ins.b[1]);
}

char* PutOperand(char* out, const OperandField& field, const InstructionBytes& ins, uint16_t mcuMask) {
  const uint8_t value = ins.b[field.byteIndex];
  const uint16_t word = static_cast<uint16_t>(ins.b[1] << 8 | ins.b[2]);
  switch (field.element) {
    case OperandElement::kRn:
      *out++ = 'R';
      *out++ = static_cast<char>('0' + (ins.b[0] & 0x07));
      return out;
    case OperandElement::kAtRi:
      out = Put(out, "@R");
      *out++ = static_cast<char>('0' + (ins.b[0] & 0x01));
      return out;
    case OperandElement::kDirect:
      return PutAddress(out, SfrTable, value, mcuMask);
    case OperandElement::kBit:
      return PutAddress(out, SfbTable, value, mcuMask);
    case OperandElement::kNotBit:
      *out++ = '/';
      return PutAddress(out, SfbTable, value, mcuMask);
    case OperandElement::kImmediate:
      *out++ = '#';
      return PutByteNumber(out, value);
    case OperandElement::kRel:
      return PutWordNumber(out, RelativeTarget(ins, value));
    case OperandElement::kAddr11:
      return PutWordNumber(out, PageTarget(ins));
    case OperandElement::kImmediate16:
      *out++ = '#';
      return PutWordNumber(out, word);
    case OperandElement::kAddr16:
      return PutWordNumber(out, word);
    default:
      return Put(out, FixedOperandText(field.element));
  }
}

}  // namespace

std::string_view FormatInstructionInto(LineBuffer out, uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                       uint16_t mcuMask, int& length) {
  const uint16_t entry = InstructionTable[b0];
  const InstructionBytes ins{address, EntryLength(entry), {b0, b1, b2}};
  length = ins.length;

  // The fields up to the operands start as blanks; the bytes and the mnemonic fill their part.
  char* const begin = out.data();
  std::memset(begin, ' ', kLineOperandPosition - 1);
  char* end = PutHexWord(begin, address);
  end = Put(end, " : ");
  for (int i = 0; i < ins.length; ++i) {
    if (i > 0) *end++ = ' ';
    end = PutHexByte(end, ins.b[i]);
  }
  std::memcpy(begin + kLineMnemonicPosition - 1, MnemonicTable[static_cast<size_t>(EntryMnemonic(entry))].cells,
              sizeof MnemonicName::cells);
  end = begin + kLineOperandPosition - 1;

  const OperandLayout& layout = LayoutOfKind(EntryKind(entry));
  if (!layout.defined) {
    end = Put(end, "Error");
  } else {
    for (int i = 0; i < layout.count; ++i) {
      if (i > 0) *end++ = ',';
      end = PutOperand(end, layout.fields[i], ins, mcuMask);
    }
  }
  return {begin, static_cast<size_t>(end - begin)};
}

DisassembledInstruction FormatInstruction(uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                          uint16_t mcuMask) {
  char line[kLineCapacity];
  DisassembledInstruction result;
  result.text = FormatInstructionInto(line, address, b0, b1, b2, mcuMask, result.length);
  return result;
}

DisassembledInstruction DisassembleInstruction(uint16_t address) {
  char line[kLineCapacity];
  DisassembledInstruction result;
  result.text = DisassembleInstructionInto(line, address, result.length);
  return result;
}

}  // namespace vortan
