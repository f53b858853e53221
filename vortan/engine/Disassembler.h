#pragma once
// One instruction of code memory as one line of fixed layout. The disassembly view and the
// LOG listing cut the line at fixed positions (1-based):
//   1-4   address, four upper-case hex digits
//   5-7   " : "
//   8-19  the instruction's bytes, "XX", "XX XX" or "XX XX XX", filled with blanks to 12
//   20-28 the mnemonic, filled with blanks to 9
//   29-   the operands, separated by "," without blanks (nothing for none)
// The line is not trimmed, so an instruction without operands ends in the mnemonic's blanks.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/SymbolTableTypes.h"

namespace vortan {

constexpr int kLineBytesPosition = 8;
constexpr int kLineMnemonicPosition = 20;
constexpr int kLineOperandPosition = 29;
constexpr int kLineMaxLength = 45;  // 28 up to the operands, at most 17 of operands

// A caller's room for one line. Symbol names have at most 8 characters, so even three
// operands of the longest kind fit.
constexpr size_t kLineCapacity = 64;
using LineBuffer = std::span<char, kLineCapacity>;

struct DisassembledInstruction {
  std::string text;  // the line described above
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

// A line written into a caller's buffer, for listings of many lines.
struct InstructionText {
  std::string_view text;  // lies in the caller's buffer
  int length = 0;         // bytes of the instruction
};

// The same lines written into `out` instead of a new string.
InstructionText FormatInstructionInto(LineBuffer out, uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                      const SymbolNaming& names);
inline InstructionText DisassembleInstructionInto(LineBuffer out, const CodeMemory& code, uint16_t address,
                                                  const SymbolNaming& names) {
  const std::array<uint8_t, 3> bytes = code.ThreeBytes(address);
  return FormatInstructionInto(out, address, bytes[0], bytes[1], bytes[2], names);
}

}  // namespace vortan
