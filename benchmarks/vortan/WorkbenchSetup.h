#pragma once
// Code memory and symbols for the benchmarks that drive the workbench's code.
#include <cstdint>
#include <string_view>

#include "vortan/core/Session.h"
#include "vortan/symbols/SymbolTables.h"

namespace bench {

// The session a benchmark program works on, as the workbench works on its one session.
inline vortan::Session session;

// Pseudo-random bytes: every opcode and operand value occurs.
// Each fill is one step of the journal, as a load is.
inline void FillCodeMemoryWithNoise() {
  session.code.Allocate();
  session.code.BeginLoad("noise");
  uint32_t seed = 12345;
  for (uint32_t address = 0; address < 0x10000; ++address) {
    seed = seed * 1103515245u + 12345u;
    session.code.StoreByte(static_cast<uint16_t>(address), static_cast<uint8_t>(seed >> 16));
  }
  session.code.EndLoad();
}

// address * `step` + `offset` at every address: a steady mix of 1-, 2- and 3-byte instructions.
inline void FillCodeMemoryWithSteps(uint32_t step, uint32_t offset) {
  session.code.Allocate();
  session.code.BeginLoad("steps");
  for (uint32_t address = 0; address < 0x10000; ++address) {
    session.code.StoreByte(static_cast<uint16_t>(address), static_cast<uint8_t>(address * step + offset));
  }
  session.code.EndLoad();
}

// Pseudo-random code with the symbols of `symbolFileText` installed and symbols on, as the
// disassembler reads them.
inline void FillCodeMemoryWithNoiseAndSymbols(std::string_view symbolFileText) {
  FillCodeMemoryWithNoise();
  vortan::InstallSymbolTables(session, vortan::ParseSymbolText(symbolFileText));
  session.optionSymbols = true;
}

}  // namespace bench
