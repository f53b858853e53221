#pragma once
// The operand side of the one-line assembler: numbers, the classes an operand can belong to,
// and the sorting of up to three operands into one operand form. Each position is tested
// against its classes in a fixed order, and the first class that fits decides.
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vortan {

// A run of decimal digits, or a decimal digit, more hex digits ("0"-"9", "A"-"F") and a final
// "H". Nothing for any other text or a value above FFFFh, however many digits it has.
std::optional<uint16_t> ParseAsmNumber(std::string_view text);

enum class OperandClass : uint8_t {
  kA, kC, kAB, kDptr, kAtDptr, kAtADptr, kAtAPc,
  kRn,        // value: n
  kAtRi,      // value: i
  kSfrName,   // value: the record's direct address
  kSfbName,   // value: the record's bit address
  kByte,      // a number 0-255
  kWord,      // a number 256-65535
  kImmByte,   // "#" and a number 0-255
  kImmWord,   // "#" and a number 0-65535 (after DPTR)
  kNotBit,    // "/" and a byte or an SFB name: the bit address
};

struct ClassifiedOperand {
  OperandClass operandClass;
  uint16_t value;
};

constexpr int kMaxOperands = 3;

// Sorts the operands (blanks already removed) into a form; false when they fit none. SFR and
// SFB names are those of the symbol tables whose records share a bit with `mcuMask`.
bool SortIntoForm(std::span<const std::string_view> operands, uint16_t mcuMask,
                  std::span<ClassifiedOperand, kMaxOperands> form);

}  // namespace vortan
