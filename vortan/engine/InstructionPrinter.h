#pragma once
// A decoded instruction as text: the operands named by a symbolizer and spelled in its
// dialect, laid out as a line of one of two forms.
//   kScreen: the disassembly line the views show and the LOG file's Listing form takes whole.
//            Positions are fixed (1-based), since the views and the LOG listing cut there:
//              1-4   address, four upper-case hex digits
//              5-7   " : "
//              8-19  the instruction's bytes, "XX", "XX XX" or "XX XX XX", filled with blanks to 12
//              20-28 the mnemonic, filled with blanks to 9
//              29-   the operands, separated by "," without blanks (nothing for none)
//            The line is not trimmed: an instruction without operands ends in the mnemonic's blanks.
//   kSource: a source line: TAB, the mnemonic filled with blanks to 5, TAB, the operands.
#include <cstddef>
#include <span>

#include "vortan/engine/DecodedInstruction.h"
#include "vortan/engine/Symbolizer.h"

namespace vortan {

enum class LineLayout : uint8_t { kScreen, kSource };

constexpr int kLineBytesPosition = 8;
constexpr int kLineMnemonicPosition = 20;
constexpr int kLineOperandPosition = 29;

// Room a caller gives one printed line: the longest line (three operands, a label of
// AddressNames::kMaxLabelLength among them) and the whole cells copied behind its end.
constexpr size_t kPrintedLineCapacity = 160;

// Writes the line of `instruction` at `out` and returns its end.
char* PrintInstruction(char* out, LineLayout layout, const DecodedInstruction& instruction, const Symbolizer& names);

// The printers of each opcode's lines in one layout, for a listing that prints many lines of
// one layout: PrintersOf(layout)[opcode](out, instruction, names) is PrintInstruction.
using OpcodePrinter = char* (*)(char* out, const DecodedInstruction& instruction, const Symbolizer& names);
std::span<const OpcodePrinter, 256> PrintersOf(LineLayout layout);
// Only the operand text ("A,#12H"), as the line has it.
char* PrintOperands(char* out, const DecodedInstruction& instruction, const Symbolizer& names);

}  // namespace vortan
