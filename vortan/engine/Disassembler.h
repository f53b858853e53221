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
#include "vortan/core/Session.h"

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
// Bytes the instruction does not use are ignored. While optionSymbols is on, direct addresses
// are named from SfrTable and bit addresses from SfbTable with `mcuMask`; a mask of 0 names
// nothing.
DisassembledInstruction FormatInstruction(uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                          uint16_t mcuMask);

// The instruction that starts at `address` in code memory, named with currentMcuMask. The
// bytes after FFFFh are taken from 0000h on.
DisassembledInstruction DisassembleInstruction(uint16_t address);

// The same lines written into `out` instead of a new string, for listings of many lines:
// the text returned lies in `out`, and `length` gets the instruction's length in bytes.
std::string_view FormatInstructionInto(LineBuffer out, uint16_t address, uint8_t b0, uint8_t b1, uint8_t b2,
                                       uint16_t mcuMask, int& length);
inline std::string_view DisassembleInstructionInto(LineBuffer out, uint16_t address, int& length) {
  const std::array<uint8_t, 3> bytes = GetThreeCodeBytes(address);
  return FormatInstructionInto(out, address, bytes[0], bytes[1], bytes[2], currentMcuMask, length);
}

}  // namespace vortan
