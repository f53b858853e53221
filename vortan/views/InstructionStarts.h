#pragma once
// The disassembly view scrolls backwards without ever decoding code backwards: the start
// addresses of the next 2001 instructions are computed forward once from the start address,
// and scrolling moves a window over that list.
#include <array>
#include <cstdint>

#include "vortan/core/CodeMemory.h"

namespace vortan {

constexpr int kInstructionStartCount = 2001;  // entries 0-2000
constexpr int kLastInstructionStart = kInstructionStartCount - 1;

// Entry k+1 is entry k plus the length of the instruction at entry k, modulo 10000h; where
// an instruction reaches past FFFFh an entry is not greater than the one before it.
using InstructionStartList = std::array<uint16_t, kInstructionStartCount>;

// Sets entry `index` to `address` and computes every later entry from code memory; the
// entries before `index` stay.
void BuildInstructionStarts(const CodeMemory& code, InstructionStartList& starts, int index, uint16_t address);

// The address after `count` instructions from `address`, modulo 10000h.
uint16_t AddressAfterInstructions(const CodeMemory& code, uint16_t address, int count);

// A first page of `workLines` instructions from `start` that does not run past FFFFh; one
// that ends exactly at FFFFh (the next address is 0000h) fits.
bool FirstPageFits(const CodeMemory& code, uint16_t start, int workLines);

}  // namespace vortan
