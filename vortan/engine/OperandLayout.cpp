#include "vortan/engine/OperandLayout.h"

namespace vortan {

namespace {

using enum OperandElement;

constexpr OperandLayout L() { return {true, 0, {}}; }
constexpr OperandLayout L(OperandField a) { return {true, 1, {a}}; }
constexpr OperandLayout L(OperandField a, OperandField b) { return {true, 2, {a, b}}; }
constexpr OperandLayout L(OperandField a, OperandField b, OperandField c) { return {true, 3, {a, b, c}}; }
constexpr OperandField F(OperandElement element, uint8_t byteIndex = 0) { return {element, byteIndex}; }

// Row n is operand kind n.
constexpr std::array<OperandLayout, kOperandKindCount> kLayouts = {
    /*  0 */ L(),
    /*  1 */ L(F(kAB)),
    /*  2 */ L(F(kA)),
    /*  3 */ L(F(kAtRi)),
    /*  4 */ L(F(kRn)),
    /*  5 */ L(F(kA), F(kAtRi)),
    /*  6 */ L(F(kAtRi), F(kA)),
    /*  7 */ L(F(kA), F(kRn)),
    /*  8 */ L(F(kRn), F(kA)),
    /*  9 */ L(F(kAtADptr)),
    /* 10 */ L(F(kA), F(kAtAPc)),
    /* 11 */ L(F(kA), F(kAtADptr)),
    /* 12 */ L(F(kDptr)),
    /* 13 */ L(F(kA), F(kAtDptr)),
    /* 14 */ L(F(kAtDptr), F(kA)),
    /* 15 */ L(F(kC)),
    /* 16 */ L(F(kDirect, 1)),
    /* 17 */ L(F(kAddr11, 1)),
    /* 18 */ L(F(kA), F(kImmediate, 1)),
    /* 19 */ L(F(kA), F(kDirect, 1)),
    /* 20 */ L(F(kRel, 1)),
    /* 21 */ L(F(kDirect, 1), F(kA)),
    /* 22 */ L(F(kC), F(kBit, 1)),
    /* 23 */ L(F(kAtRi), F(kImmediate, 1)),
    /* 24 */ L(F(kRn), F(kImmediate, 1)),
    /* 25 */ L(F(kDirect, 1), F(kAtRi)),
    /* 26 */ L(F(kDirect, 1), F(kRn)),
    /* 27 */ L(F(kBit, 1), F(kC)),
    /* 28 */ L(F(kAtRi), F(kDirect, 1)),
    /* 29 */ L(F(kRn), F(kDirect, 1)),
    /* 30 */ L(F(kC), F(kNotBit, 1)),
    /* 31 */ L(F(kBit, 1)),
    /* 32 */ L(F(kRn), F(kRel, 1)),
    /* 33 */ L(F(kAddr16, 1)),
    /* 34 */ L(F(kBit, 1), F(kRel, 2)),
    /* 35 */ L(F(kDirect, 1), F(kImmediate, 2)),
    /* 36 */ OperandLayout{false, 0, {}},
    /* 37 */ L(F(kDirect, 2), F(kDirect, 1)),  // destination first, from the third byte
    /* 38 */ L(F(kDptr), F(kImmediate16, 1)),
    /* 39 */ L(F(kA), F(kImmediate, 1), F(kRel, 2)),
    /* 40 */ L(F(kA), F(kDirect, 1), F(kRel, 2)),
    /* 41 */ L(F(kAtRi), F(kImmediate, 1), F(kRel, 2)),
    /* 42 */ L(F(kRn), F(kImmediate, 1), F(kRel, 2)),
    /* 43 */ L(F(kDirect, 1), F(kRel, 2)),
};

constexpr OperandLayout kUndefinedLayout{false, 0, {}};

}  // namespace

const OperandLayout& LayoutOfKind(OperandKind kind) {
  const auto index = static_cast<size_t>(kind);
  return index < kLayouts.size() ? kLayouts[index] : kUndefinedLayout;
}

std::string_view FixedOperandText(OperandElement element) {
  switch (element) {
    case kA: return "A";
    case kAB: return "AB";
    case kC: return "C";
    case kDptr: return "DPTR";
    case kAtDptr: return "@DPTR";
    case kAtADptr: return "@A+DPTR";
    case kAtAPc: return "@A+PC";
    default: return {};
  }
}

}  // namespace vortan
