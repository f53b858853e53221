#pragma once
// An instruction's bytes read as its row says: the opcode, the length and each operand with
// its element and value. The printer, the tracer with its register tracker and the listings
// work on this instead of on opcode bytes.
#include <array>
#include <cstdint>
#include <optional>

#include "vortan/core/CodeMemory.h"
#include "vortan/engine/InstructionTable.h"
#include "vortan/engine/OperandLayout.h"

namespace vortan {

struct Operand {
  OperandElement element;
  // Rn: n; @Ri: i; direct, bit and /bit: the address; #data: the byte; #data16: the word;
  // rel, addr11, addr16: the target address (relative ones modulo 10000h). 0 for the fixed
  // words (A, C, DPTR, ...).
  uint16_t value;
  bool operator==(const Operand&) const = default;
};

struct DecodedInstruction {
  uint16_t address = 0;
  std::array<uint8_t, 3> bytes{};  // the first Length() are the instruction's
  const InstructionRow* row = &InstructionTable[0];

  uint8_t Opcode() const { return bytes[0]; }
  int Length() const { return row->length; }
  Mnemonic GetMnemonic() const { return row->mnemonic; }
  Flow GetFlow() const { return row->flow; }
  bool Writes(WriteBit what) const { return row->Writes(what); }
  const OperandLayout& Layout() const { return LayoutOfKind(row->kind); }
  int OperandCount() const { return Layout().count; }
  // Operand `index` (0 to OperandCount() - 1), in the order the instruction is written.
  Operand OperandAt(int index) const { return OperandOf(Layout().fields[index]); }
  // The value of the operand `field` of this instruction's layout describes.
  Operand OperandOf(const OperandField& field) const;
  // The first operand of this element, if the instruction has one.
  std::optional<Operand> Find(OperandElement element) const;
  // The address after the instruction, counted past FFFFh (an instruction at FFFFh ends at
  // 10001h or 10002h).
  uint32_t End() const { return static_cast<uint32_t>(address) + static_cast<uint32_t>(Length()); }
};

// The instruction whose bytes are `bytes` at `address`; bytes it does not use are kept but
// not read.
inline DecodedInstruction Decode(uint16_t address, std::array<uint8_t, 3> bytes) {
  return {address, bytes, &InstructionTable[bytes[0]]};
}
// The instruction at `address` of code memory, its bytes after FFFFh taken from 0000h on.
inline DecodedInstruction Decode(const CodeMemory& code, uint16_t address) {
  return Decode(address, code.ThreeBytes(address));
}

namespace detail {
constexpr bool IsTargetElement(OperandElement element) {
  return element == OperandElement::kRel || element == OperandElement::kAddr11 || element == OperandElement::kAddr16;
}
// Which operand of each opcode names its code target; -1 for none.
constexpr std::array<int8_t, 256> TargetFields() {
  std::array<int8_t, 256> fields{};
  for (int opcode = 0; opcode < 256; ++opcode) {
    const OperandLayout& layout = LayoutOfKind(InstructionTable[opcode].kind);
    fields[opcode] = -1;
    for (int i = 0; i < layout.count; ++i) {
      if (IsTargetElement(layout.fields[i].element)) fields[opcode] = static_cast<int8_t>(i);
    }
  }
  return fields;
}
inline constexpr std::array<int8_t, 256> kTargetFields = TargetFields();
}  // namespace detail

// The one code address an instruction names: the target of a jump, a branch or a call.
// Nothing for the others (a return or a computed jump has no target of its own). Inline,
// since the tracer asks for every instruction it follows.
inline std::optional<uint16_t> CodeTarget(const DecodedInstruction& instruction) {
  const int field = detail::kTargetFields[instruction.Opcode()];
  if (field < 0) return std::nullopt;
  return instruction.OperandOf(instruction.Layout().fields[field]).value;
}

// A relative branch whose target lies across the end of code memory (FFFFh to 0000h or
// back), which no assembler writes as an instruction.
bool TargetWrapsAround(const DecodedInstruction& instruction);

// The value of an operand of element `kElement` that the field's byte `byteIndex` holds
// (ignored for the elements that take their value elsewhere): the one place that says how
// an operand's value comes out of the bytes. A template, so that the printer, which knows
// each opcode's elements, pays no choice for it.
template <OperandElement kElement>
constexpr uint16_t OperandValue(const DecodedInstruction& instruction, uint8_t byteIndex) {
  using enum OperandElement;
  const std::array<uint8_t, 3>& bytes = instruction.bytes;
  if constexpr (kElement == kRn) {
    return bytes[0] & 0x07;
  } else if constexpr (kElement == kAtRi) {
    return bytes[0] & 0x01;
  } else if constexpr (kElement == kDirect || kElement == kBit || kElement == kNotBit || kElement == kImmediate) {
    return bytes[byteIndex];
  } else if constexpr (kElement == kRel) {
    return static_cast<uint16_t>(instruction.address + instruction.Length() + static_cast<int8_t>(bytes[byteIndex]));
  } else if constexpr (kElement == kAddr11) {
    return static_cast<uint16_t>(Addr11Page(instruction.address) | ((bytes[0] & 0xE0) << 3) | bytes[1]);
  } else if constexpr (kElement == kAddr16 || kElement == kImmediate16) {
    return static_cast<uint16_t>(bytes[1] << 8 | bytes[2]);
  } else {
    return 0;  // the fixed words: A, C, DPTR, ...
  }
}

inline Operand DecodedInstruction::OperandOf(const OperandField& field) const {
  using enum OperandElement;
  switch (field.element) {
    case kRn: return {kRn, OperandValue<kRn>(*this, field.byteIndex)};
    case kAtRi: return {kAtRi, OperandValue<kAtRi>(*this, field.byteIndex)};
    case kDirect:
    case kBit:
    case kNotBit:
    case kImmediate: return {field.element, OperandValue<kDirect>(*this, field.byteIndex)};
    case kRel: return {kRel, OperandValue<kRel>(*this, field.byteIndex)};
    case kAddr11: return {kAddr11, OperandValue<kAddr11>(*this, field.byteIndex)};
    case kAddr16:
    case kImmediate16: return {field.element, OperandValue<kAddr16>(*this, field.byteIndex)};
    default: return {field.element, 0};
  }
}

}  // namespace vortan
