/*
 * Builds a constant table that maps an operand kind's number to its operands in written order,
 * with the instruction byte behind each one-byte value. The helpers set each row's count from the
 * number of fields passed, so the two cannot disagree. Rows are found by position alone: inserting
 * or moving one shifts the meaning of those after it. Row 0 is a defined layout without operands,
 * unlike row 36 and the last row, which are undefined.
 */
#include "vortan/engine/OperandLayout.h"

namespace vortan {

namespace {

using enum OperandElement;

// A defined layout of none to three operand fields; a field names its element and, for the
// one-byte elements, the instruction byte that holds the value.
constexpr OperandLayout Layout() { return {true, 0, {}}; }
// The two unused fields are zero-filled and so equal kA with byte 0; readers must stop at count.
constexpr OperandLayout Layout(OperandField a) { return {true, 1, {a}}; }
// Argument order is written order, not byte order: row 37 passes byte 2 before byte 1.
constexpr OperandLayout Layout(OperandField a, OperandField b) { return {true, 2, {a, b}}; }
// Three fields fill the array; rows 39-42 use them, with the displacement in byte 2.
constexpr OperandLayout Layout(OperandField a, OperandField b, OperandField c) { return {true, 3, {a, b, c}}; }
// Index 0 suits fixed words and opcode registers; a one-byte element given no index still
// compiles, but would point at the opcode.
constexpr OperandField Field(OperandElement element, uint8_t byteIndex = 0) { return {element, byteIndex}; }

}  // namespace

// Row n is operand kind n; the row after the last kind stands for every number no kind has.
constexpr std::array<OperandLayout, kOperandKindCount + 1> detail::kOperandLayouts = {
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

}  // namespace vortan
