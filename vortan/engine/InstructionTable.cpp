#include "vortan/engine/InstructionTable.h"

#include "vortan/engine/OperandLayout.h"

namespace vortan {

using enum Mnemonic;
using enum OperandKind;

namespace {

// What the rows must agree on among themselves: a length of 1-3 that the operand layout's
// bytes fit in, and a flow that goes with the operands (a target where the flow needs one).
constexpr bool RowsAgree() {
  for (int opcode = 0; opcode < 256; ++opcode) {
    const InstructionRow& row = InstructionTable[opcode];
    if (row.length < 1 || row.length > 3) return false;
    const OperandLayout& layout = LayoutOfKind(row.kind);
    if (!layout.defined) return false;
    bool target = false;
    for (int i = 0; i < layout.count; ++i) {
      const OperandField& field = layout.fields[i];
      const int lastByte = field.element == OperandElement::kAddr16 || field.element == OperandElement::kImmediate16
                               ? 2
                               : field.byteIndex;
      if (lastByte >= row.length) return false;
      target = target || field.element == OperandElement::kRel || field.element == OperandElement::kAddr11 ||
               field.element == OperandElement::kAddr16;
    }
    const bool needsTarget = row.flow == Flow::kJump || row.flow == Flow::kBranch || row.flow == Flow::kCall;
    if (target != needsTarget) return false;
  }
  return true;
}
static_assert(RowsAgree(), "every row's length, operands and flow fit together");

constexpr std::string_view TextOf(Mnemonic mnemonic) { return MnemonicTable[static_cast<int>(mnemonic)].Text(); }
static_assert(TextOf(kJc) == "JC" && TextOf(kJcEntry) == "JC" && TextOf(kInval) == "INVAL" && TextOf(kXrl) == "XRL",
              "the slots follow the Mnemonic enumeration");

// The opcodes of each mnemonic in ascending order, built once from the table: opcodes holds
// them grouped by slot, first[m] to first[m + 1] is the group of slot m.
struct OpcodeIndex {
  std::array<uint8_t, 256> opcodes{};
  std::array<uint16_t, kMnemonicCount + 1> first{};
};

// Both "JC" slots stand for the same word, so the group of kJc holds opcode 40h.
constexpr Mnemonic SearchSlot(Mnemonic mnemonic) { return mnemonic == kJcEntry ? kJc : mnemonic; }

constexpr OpcodeIndex BuildOpcodeIndex() {
  OpcodeIndex index;
  uint16_t next = 0;
  for (int slot = 0; slot < kMnemonicCount; ++slot) {
    index.first[slot] = next;
    for (int opcode = 0; opcode < 256; ++opcode) {
      if (static_cast<int>(SearchSlot(InstructionTable[opcode].mnemonic)) == slot) {
        index.opcodes[next++] = static_cast<uint8_t>(opcode);
      }
    }
  }
  index.first[kMnemonicCount] = next;
  return index;
}
constexpr OpcodeIndex kOpcodeIndex = BuildOpcodeIndex();
static_assert(kOpcodeIndex.first[kMnemonicCount] == 256, "every opcode belongs to one mnemonic");

}  // namespace

int InstructionLength(uint8_t opcode) { return InstructionTable[opcode].length; }

std::span<const uint8_t> OpcodesOfMnemonic(Mnemonic mnemonic) {
  const int slot = static_cast<int>(SearchSlot(mnemonic));
  return std::span<const uint8_t>(kOpcodeIndex.opcodes)
      .subspan(kOpcodeIndex.first[slot], kOpcodeIndex.first[slot + 1] - kOpcodeIndex.first[slot]);
}

std::optional<Mnemonic> FindMnemonic(std::string_view word) {
  for (int slot = 0; slot < kMnemonicCount; ++slot) {
    if (MnemonicTable[slot].Text() == word) return static_cast<Mnemonic>(slot);
  }
  return std::nullopt;
}

}  // namespace vortan
