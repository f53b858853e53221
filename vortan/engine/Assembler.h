#pragma once
// The one-line assembler: one 8051 instruction typed as text becomes its 1 to 3 bytes.
// No labels, no directives, no expressions; jump targets are absolute addresses.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "vortan/core/SymbolTableTypes.h"

namespace vortan {

struct AssembledInstruction {
  bool valid = false;
  int length = 0;                  // 1, 2 or 3 when valid
  std::array<uint8_t, 3> bytes{};  // the first `length` are the instruction
  // Why an invalid line was refused, where the assembler can tell ("target out of reach of
  // SJMP", "value out of range", "not a bit address"); empty otherwise.
  std::string reason;
};

// The typed text as the assembler takes it: upper case, except the character of a character
// constant ('a' stays 'a').
std::string AssemblerCase(std::string_view typed);

// Assembles `text`: the mnemonic, a blank, and up to three operands separated by commas;
// blanks after the mnemonic are ignored wherever they stand, except inside a character
// constant. The caller upper-cases the text with AssemblerCase (the view also appends one
// blank). Numbers are decimal (12), hex with a final H that start with a digit (0FFH), binary
// with a final B (101B), a character in single quotes ('A'), or "$" (the instruction's
// address) alone or plus or minus a number, up to FFFFh; an immediate value may carry a minus
// sign (#-1 is FFh). A bit may be written as byte.bit (P1.3, 20H.0) where the byte is
// bit-addressable. SFR and SFB names are those of `names` whose records share a bit with
// its mask. `address` is where the instruction will be stored; the
// relative jumps and AJMP/ACALL reach their targets from there. Nothing is changed: the caller
// stores the bytes. Anything else, INVAL included, gives an invalid result, with a reason
// where one operand is clearly at fault: a target out of reach, a number too large for its
// place, a byte.bit whose byte holds no bits.
AssembledInstruction AssembleLine(std::string_view text, const SymbolNaming& names, uint16_t address);

}  // namespace vortan
