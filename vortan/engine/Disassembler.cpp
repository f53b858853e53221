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

// The line under construction, in the caller's buffer. The longest line (28 characters up
// to the operands, three operands of at most 9 and two commas) stays within kLineCapacity
// because names are cut to kSymbolNameLength.
class LineWriter {
 public:
  explicit LineWriter(LineBuffer out) : begin_(out.data()), end_(out.data()) {}
  std::string_view Text() const { return {begin_, static_cast<size_t>(end_ - begin_)}; }

  void Put(char ch) { *end_++ = ch; }
  void Put(std::string_view text) {
    std::memcpy(end_, text.data(), text.size());
    end_ += text.size();
  }
  void PutHexByte(uint8_t value) { end_ = vortan::PutHexByte(end_, value); }
  void PutHexWord(uint16_t value) { end_ = vortan::PutHexWord(end_, value); }
  void PutByteNumber(uint8_t value) {
    char digits[2];
    end_ = PutAsmHex(end_, {digits, vortan::PutHexByte(digits, value)});
  }
  void PutWordNumber(uint16_t value) {
    char digits[4];
    end_ = PutAsmHex(end_, {digits, vortan::PutHexWord(digits, value)});
  }
  void PutName(std::string_view name) { Put(name.substr(0, kSymbolNameLength)); }
  // Blanks up to the 1-based column `position`; the fields before never reach it.
  void PadTo(int position) {
    char* const target = begin_ + position - 1;
    if (end_ < target) std::memset(end_, ' ', static_cast<size_t>(target - end_));
    end_ = target;
  }

 private:
  char* begin_;
  char* end_;
};

// A direct or bit address: its symbol while symbols are on and one fits the MCU mask, else
// the number. A record with an empty name (a malformed symbol line) is not used, since an
// empty operand could not be read back.
void PutAddressName(LineWriter& line, const SymbolTableType& table, uint8_t value, uint16_t mcuMask) {
  if (optionSymbols) {
    const SymbolRecord* symbol = FindSymbolByAddress(table, value, mcuMask);
    if (symbol != nullptr && !symbol->name.empty()) {
      line.PutName(symbol->name);
      return;
    }
  }
  line.PutByteNumber(value);
}

uint16_t RelativeTarget(const InstructionBytes& ins, uint8_t displacement) {
  return static_cast<uint16_t>(ins.address + ins.length + static_cast<int8_t>(displacement));
}

uint16_t PageTarget(const InstructionBytes& ins) {
  return static_cast<uint16_t>(Addr11Page(ins.address) | ((ins.b[0] & 0xE0) << 3) | ins.b[1]);
}

void PutOperand(LineWriter& line, const OperandField& field, const InstructionBytes& ins, uint16_t mcuMask) {
  const uint8_t value = ins.b[field.byteIndex];
  const uint16_t word = static_cast<uint16_t>(ins.b[1] << 8 | ins.b[2]);
  switch (field.element) {
    case OperandElement::kRn:
      line.Put('R');
      line.Put(static_cast<char>('0' + (ins.b[0] & 0x07)));
      break;
    case OperandElement::kAtRi:
      line.Put("@R");
      line.Put(static_cast<char>('0' + (ins.b[0] & 0x01)));
      break;
    case OperandElement::kDirect:
      PutAddressName(line, SfrTable, value, mcuMask);
      break;
    case OperandElement::kBit:
      PutAddressName(line, SfbTable, value, mcuMask);
      break;
    case OperandElement::kNotBit:
      line.Put('/');
      PutAddressName(line, SfbTable, value, mcuMask);
      break;
    case OperandElement::kImmediate:
      line.Put('#');
      line.PutByteNumber(value);
      break;
    case OperandElement::kRel:
      line.PutWordNumber(RelativeTarget(ins, value));
      break;
    case OperandElement::kAddr11:
      line.PutWordNumber(PageTarget(ins));
      break;
    case OperandElement::kImmediate16:
      line.Put('#');
      line.PutWordNumber(word);
      break;
    case OperandElement::kAddr16:
      line.PutWordNumber(word);
      break;
    default:
      line.Put(FixedOperandText(field.element));
      break;
  }
}

}  // namespace

std::string_view FormatInstructionInto(LineBuffer out, uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                       uint16_t mcuMask, int& length) {
  const uint16_t entry = InstructionTable[b0];
  const InstructionBytes ins{address, EntryLength(entry), {b0, b1, b2}};
  length = ins.length;

  LineWriter line(out);
  line.PutHexWord(address);
  line.Put(" : ");
  for (int i = 0; i < ins.length; ++i) {
    if (i > 0) line.Put(' ');
    line.PutHexByte(ins.b[i]);
  }
  line.PadTo(kLineMnemonicPosition);
  line.Put(MnemonicText(EntryMnemonic(entry)));
  line.PadTo(kLineOperandPosition);

  const OperandLayout& layout = LayoutOfKind(EntryKind(entry));
  if (!layout.defined) {
    line.Put("Error");
    return line.Text();
  }
  for (int i = 0; i < layout.count; ++i) {
    if (i > 0) line.Put(',');
    PutOperand(line, layout.fields[i], ins, mcuMask);
  }
  return line.Text();
}

std::string_view DisassembleInstructionInto(LineBuffer out, uint16_t address, int& length) {
  return FormatInstructionInto(out, address, GetCodeByte(address), GetCodeByte(static_cast<uint16_t>(address + 1)),
                               GetCodeByte(static_cast<uint16_t>(address + 2)), currentMcuMask, length);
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
