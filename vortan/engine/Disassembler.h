#pragma once
// One instruction of code memory as the disassembly view shows it: the screen's line
// (InstructionPrinter.h gives its fixed layout), named as the view names it, and its length.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/SymbolTableTypes.h"
#include "vortan/engine/InstructionPrinter.h"
#include "vortan/engine/Symbolizer.h"

namespace vortan {

// The longest screen line: 28 characters up to the operands and at most 17 of operands,
// since the names of SFRs and bits have at most 8 characters.
constexpr int kLineMaxLength = 45;

// A caller's room for one line.
constexpr size_t kLineCapacity = kPrintedLineCapacity;
using LineBuffer = std::span<char, kLineCapacity>;

struct DisassembledInstruction {
  std::string text;  // the screen's line
  int length = 0;    // bytes of the instruction: 1, 2 or 3 (2 for the undefined A5h)
};

// Formats the instruction whose bytes are b0 (opcode), b1 and b2, stored at `address`.
// Bytes the instruction does not use are ignored. Direct addresses are named from the SFR
// table and bit addresses from the SFB table of `names`; a mask of 0 names nothing.
DisassembledInstruction FormatInstruction(uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                          const SymbolNaming& names);

// The instruction that starts at `address` in `code`. The bytes after FFFFh are taken from
// 0000h on.
DisassembledInstruction DisassembleInstruction(const CodeMemory& code, uint16_t address, const SymbolNaming& names);

// A line written into a caller's buffer, for the many lines of a search.
struct InstructionText {
  std::string_view text;  // lies in the caller's buffer
  int length = 0;         // bytes of the instruction
};

// The same line written into `out`, named by a symbolizer the caller built once for all lines.
inline InstructionText DisassembleInstructionInto(LineBuffer out, const CodeMemory& code, uint16_t address,
                                                  const Symbolizer& names) {
  const DecodedInstruction instruction = Decode(code, address);
  const char* end = PrintInstruction(out.data(), LineLayout::kScreen, instruction, names);
  return {{out.data(), static_cast<size_t>(end - out.data())}, instruction.Length()};
}

}  // namespace vortan
