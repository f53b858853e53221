#pragma once
// Code memory contents for the benchmarks that read it.
#include <cstdint>

#include "vortan/ui/Workbench.h"

namespace bench {

// Pseudo-random bytes: every opcode and operand value occurs.
inline void FillCodeMemoryWithNoise() {
  vortan::AllocateCodeMemory();
  uint32_t seed = 12345;
  for (uint32_t address = 0; address < 0x10000; ++address) {
    seed = seed * 1103515245u + 12345u;
    vortan::PutCodeByte(static_cast<uint16_t>(address), static_cast<uint8_t>(seed >> 16));
  }
}

// address * `step` + `offset` at every address: a steady mix of 1-, 2- and 3-byte instructions.
inline void FillCodeMemoryWithSteps(uint32_t step, uint32_t offset) {
  vortan::AllocateCodeMemory();
  for (uint32_t address = 0; address < 0x10000; ++address) {
    vortan::PutCodeByte(static_cast<uint16_t>(address), static_cast<uint8_t>(address * step + offset));
  }
}

}  // namespace bench
