#pragma once
// Code memory and symbols for the benchmarks that drive the workbench's code.
#include <cstdint>
#include <string_view>

#include "vortan/symbols/SymbolTables.h"
#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"

namespace bench {

// Pseudo-random bytes: every opcode and operand value occurs.
// Each fill is one step of the journal, as a load is.
inline void FillCodeMemoryWithNoise() {
  vortan::AllocateCodeMemory();
  vortan::Code().BeginLoad("noise");
  uint32_t seed = 12345;
  for (uint32_t address = 0; address < 0x10000; ++address) {
    seed = seed * 1103515245u + 12345u;
    vortan::PutCodeByte(static_cast<uint16_t>(address), static_cast<uint8_t>(seed >> 16));
  }
  vortan::Code().EndLoad();
}

// address * `step` + `offset` at every address: a steady mix of 1-, 2- and 3-byte instructions.
inline void FillCodeMemoryWithSteps(uint32_t step, uint32_t offset) {
  vortan::AllocateCodeMemory();
  vortan::Code().BeginLoad("steps");
  for (uint32_t address = 0; address < 0x10000; ++address) {
    vortan::PutCodeByte(static_cast<uint16_t>(address), static_cast<uint8_t>(address * step + offset));
  }
  vortan::Code().EndLoad();
}

// Pseudo-random code with the symbols of `symbolFileText` installed and symbols on, as the
// disassembler reads them.
inline void FillCodeMemoryWithNoiseAndSymbols(std::string_view symbolFileText) {
  FillCodeMemoryWithNoise();
  vortan::InstallSymbolTables(vortan::ParseSymbolText(symbolFileText));
  vortan::optionSymbols = true;
}

}  // namespace bench
