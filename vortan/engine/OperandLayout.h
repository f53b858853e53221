#pragma once
// What each operand kind shows, operand by operand, and which instruction bytes supply each
// operand. The disassembler writes the operands from this description and the assembler
// encodes typed operands into the same bytes, so both directions agree by construction.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "vortan/engine/InstructionTable.h"

namespace vortan {

enum class OperandElement : uint8_t {
  // Fixed words.
  kA, kAB, kC, kDptr, kAtDptr, kAtADptr, kAtAPc,
  // Registers from the opcode: Rn from bits 0-2, @Ri from bit 0.
  kRn, kAtRi,
  // One byte each (B1 or B2): direct address, bit address, /bit, #data, displacement.
  kDirect, kBit, kNotBit, kImmediate, kRel,
  // addr11 (B0 bits 5-7 and B1), addr16 and #data16 (B1 high, B2 low).
  kAddr11, kAddr16, kImmediate16,
};

struct OperandField {
  OperandElement element;
  uint8_t byteIndex;  // 1 or 2 for the one-byte elements: the byte that holds the value
};

struct OperandLayout {
  bool defined;  // false for a kind no entry uses
  uint8_t count;
  std::array<OperandField, 3> fields;
};

namespace detail {
extern const std::array<OperandLayout, kOperandKindCount + 1> kOperandLayouts;
}  // namespace detail

// The disassembler asks this for every instruction, so it is inline.
inline const OperandLayout& LayoutOfKind(OperandKind kind) {
  return detail::kOperandLayouts[std::min(static_cast<size_t>(kind), static_cast<size_t>(kOperandKindCount))];
}

// An addr11 operand (AJMP, ACALL) reaches only within one 2 KB page: the page of the
// address after the two-byte instruction, as the 8051 computes it.
constexpr uint16_t kPageMask = 0xF800;
constexpr uint16_t Addr11Page(uint16_t instructionAddress) {
  return static_cast<uint16_t>(instructionAddress + 2) & kPageMask;
}

// The text of a fixed word ("A", "@A+DPTR", ...); empty for the other elements.
inline std::string_view FixedOperandText(OperandElement element) {
  switch (element) {
    case OperandElement::kA: return "A";
    case OperandElement::kAB: return "AB";
    case OperandElement::kC: return "C";
    case OperandElement::kDptr: return "DPTR";
    case OperandElement::kAtDptr: return "@DPTR";
    case OperandElement::kAtADptr: return "@A+DPTR";
    case OperandElement::kAtAPc: return "@A+PC";
    default: return {};
  }
}

}  // namespace vortan
