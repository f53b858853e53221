#pragma once
// The operand side of the one-line assembler: numbers, the classes an operand can belong to,
// and the sorting of up to three operands into one operand form. Each position is tested
// against its classes in a fixed order, and the first class that fits decides.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vortan/core/SymbolTableTypes.h"

namespace vortan {

// A number: a run of decimal digits; a decimal digit, more hex digits ("0"-"9", "A"-"F") and a
// final "H"; binary digits and a final "B" (101B); one character in single quotes ('A'); or
// "$", the address of the instruction (`here`), alone or with "+" or "-" and a number. Nothing
// for any other text or a value outside 0-FFFFh, however many digits it has.
std::optional<uint16_t> ParseAsmNumber(std::string_view text, uint16_t here);

// A bit written as byte.bit with a bit number 0-7: the byte a number or an SFR name, and
// bit-addressable (20h-2Fh, or an SFR address that is a multiple of 8). The bit address.
std::optional<uint8_t> ParseByteDotBit(std::string_view text, const SymbolNaming& names, uint16_t here);

enum class OperandClass : uint8_t {
  kA, kC, kAB, kDptr, kAtDptr, kAtADptr, kAtAPc,
  kRn,        // value: n
  kAtRi,      // value: i
  kSfrName,   // value: the record's direct address
  kSfbName,   // value: the record's bit address, or that of a byte.bit
  kByte,      // a number 0-255
  kWord,      // a number 256-65535
  kImmByte,   // "#" and a number 0-255, or "-" and 0-128 (two's complement)
  kImmWord,   // "#" and a number 0-65535, or "-" and 0-32768 (after DPTR)
  kNotBit,    // "/" and a byte or an SFB name: the bit address
};

struct ClassifiedOperand {
  OperandClass operandClass;
  uint16_t value;
};

constexpr int kMaxOperands = 3;

// Sorts the operands (blanks already removed) into a form; false when they fit none. SFR and
// SFB names are those of `names` whose records share a bit with its mask; `here` is the
// instruction's address, the value of "$".
bool SortIntoForm(std::span<const std::string_view> operands, const SymbolNaming& names, uint16_t here,
                  std::span<ClassifiedOperand, kMaxOperands> form);

}  // namespace vortan
