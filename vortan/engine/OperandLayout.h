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

namespace detail::operand_layouts {
using enum OperandElement;

// A defined layout of none to three operand fields; a field names its element and, for the
// one-byte elements, the instruction byte that holds the value.
constexpr OperandLayout Layout() { return {true, 0, {}}; }
constexpr OperandLayout Layout(OperandField a) { return {true, 1, {a}}; }
constexpr OperandLayout Layout(OperandField a, OperandField b) { return {true, 2, {a, b}}; }
constexpr OperandLayout Layout(OperandField a, OperandField b, OperandField c) { return {true, 3, {a, b, c}}; }
constexpr OperandField Field(OperandElement element, uint8_t byteIndex = 0) { return {element, byteIndex}; }

// Row n is operand kind n; the row after the last kind stands for every number no kind has.
inline constexpr std::array<OperandLayout, kOperandKindCount + 1> kOperandLayouts = {
    /*  0 */ Layout(),
    /*  1 */ Layout(Field(kAB)),
    /*  2 */ Layout(Field(kA)),
    /*  3 */ Layout(Field(kAtRi)),
    /*  4 */ Layout(Field(kRn)),
    /*  5 */ Layout(Field(kA), Field(kAtRi)),
    /*  6 */ Layout(Field(kAtRi), Field(kA)),
    /*  7 */ Layout(Field(kA), Field(kRn)),
    /*  8 */ Layout(Field(kRn), Field(kA)),
    /*  9 */ Layout(Field(kAtADptr)),
    /* 10 */ Layout(Field(kA), Field(kAtAPc)),
    /* 11 */ Layout(Field(kA), Field(kAtADptr)),
    /* 12 */ Layout(Field(kDptr)),
    /* 13 */ Layout(Field(kA), Field(kAtDptr)),
    /* 14 */ Layout(Field(kAtDptr), Field(kA)),
    /* 15 */ Layout(Field(kC)),
    /* 16 */ Layout(Field(kDirect, 1)),
    /* 17 */ Layout(Field(kAddr11, 1)),
    /* 18 */ Layout(Field(kA), Field(kImmediate, 1)),
    /* 19 */ Layout(Field(kA), Field(kDirect, 1)),
    /* 20 */ Layout(Field(kRel, 1)),
    /* 21 */ Layout(Field(kDirect, 1), Field(kA)),
    /* 22 */ Layout(Field(kC), Field(kBit, 1)),
    /* 23 */ Layout(Field(kAtRi), Field(kImmediate, 1)),
    /* 24 */ Layout(Field(kRn), Field(kImmediate, 1)),
    /* 25 */ Layout(Field(kDirect, 1), Field(kAtRi)),
    /* 26 */ Layout(Field(kDirect, 1), Field(kRn)),
    /* 27 */ Layout(Field(kBit, 1), Field(kC)),
    /* 28 */ Layout(Field(kAtRi), Field(kDirect, 1)),
    /* 29 */ Layout(Field(kRn), Field(kDirect, 1)),
    /* 30 */ Layout(Field(kC), Field(kNotBit, 1)),
    /* 31 */ Layout(Field(kBit, 1)),
    /* 32 */ Layout(Field(kRn), Field(kRel, 1)),
    /* 33 */ Layout(Field(kAddr16, 1)),
    /* 34 */ Layout(Field(kBit, 1), Field(kRel, 2)),
    /* 35 */ Layout(Field(kDirect, 1), Field(kImmediate, 2)),
    /* 36 */ OperandLayout{false, 0, {}},
    /* 37 */ Layout(Field(kDirect, 2), Field(kDirect, 1)),  // destination first, from the third byte
    /* 38 */ Layout(Field(kDptr), Field(kImmediate16, 1)),
    /* 39 */ Layout(Field(kA), Field(kImmediate, 1), Field(kRel, 2)),
    /* 40 */ Layout(Field(kA), Field(kDirect, 1), Field(kRel, 2)),
    /* 41 */ Layout(Field(kAtRi), Field(kImmediate, 1), Field(kRel, 2)),
    /* 42 */ Layout(Field(kRn), Field(kImmediate, 1), Field(kRel, 2)),
    /* 43 */ Layout(Field(kDirect, 1), Field(kRel, 2)),
    /* -- */ OperandLayout{false, 0, {}},
};

}  // namespace detail::operand_layouts

// The disassembler asks this for every instruction, so it is inline; constant, so that
// tables derived from it (the disassembler's line templates) are constants too.
constexpr const OperandLayout& LayoutOfKind(OperandKind kind) {
  return detail::operand_layouts::kOperandLayouts[std::min(static_cast<size_t>(kind),
                                                           static_cast<size_t>(kOperandKindCount))];
}

// An addr11 operand (AJMP, ACALL) reaches only within one 2 KB page: the page of the
// address after the two-byte instruction, as the 8051 computes it.
constexpr uint16_t kPageMask = 0xF800;
constexpr uint16_t Addr11Page(uint16_t instructionAddress) {
  return static_cast<uint16_t>(instructionAddress + 2) & kPageMask;
}

// The byte that holds a bit address: RAM 20h-2Fh for bits 00h-7Fh, the SFR at a multiple
// of 8 for bits 80h-FFh; the bit's number in it is its lowest three bits.
constexpr uint8_t ByteOfBit(uint8_t bit) { return bit < 0x80 ? static_cast<uint8_t>(0x20 + bit / 8) : bit & 0xF8; }

// The text of a fixed word ("A", "@A+DPTR", ...); empty for the other elements.
constexpr std::string_view FixedOperandText(OperandElement element) {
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
