#pragma once
// Code memory and symbols for the benchmarks that drive the workbench's code.
#include <cstdint>
#include <string_view>
#include <vector>

#include "vortan/core/Session.h"
#include "vortan/objfile/LoadImage.h"
#include "vortan/platform/ProcessMemory.h"
#include "vortan/symbols/SymbolTables.h"

namespace bench {

// The session a benchmark program works on, as the workbench works on its one session, made
// as the program's start-up makes it: after the process was told to keep the memory it frees.
inline vortan::Session session = [] {
  vortan::KeepFreedMemory();
  return vortan::Session();
}();

// `bytes` loaded as a binary file from `start` on, with code memory cleared first: one step
// of the journal, as a load is.
inline void LoadBytes(const std::vector<uint8_t>& bytes, uint16_t start = 0) {
  vortan::MemoryByteSource source(bytes);
  vortan::LoadImage(session.code, source, {vortan::FileFormat::kBinary, bytes.size(), start, true, "bytes"});
}

// Pseudo-random bytes: every opcode and operand value occurs.
inline void FillCodeMemoryWithNoise() {
  session.code.Allocate();
  std::vector<uint8_t> bytes(0x10000);
  uint32_t seed = 12345;
  for (uint8_t& byte : bytes) {
    seed = seed * 1103515245u + 12345u;
    byte = static_cast<uint8_t>(seed >> 16);
  }
  LoadBytes(bytes);
}

// address * `step` + `offset` at every address: a steady mix of 1-, 2- and 3-byte instructions.
inline void FillCodeMemoryWithSteps(uint32_t step, uint32_t offset) {
  session.code.Allocate();
  std::vector<uint8_t> bytes(0x10000);
  for (uint32_t address = 0; address < 0x10000; ++address) bytes[address] = static_cast<uint8_t>(address * step + offset);
  LoadBytes(bytes);
}

// Pseudo-random code with the symbols of `symbolFileText` installed and symbols on, as the
// disassembler reads them.
inline void FillCodeMemoryWithNoiseAndSymbols(std::string_view symbolFileText) {
  FillCodeMemoryWithNoise();
  vortan::InstallSymbolTables(session, vortan::ParseSymbolText(symbolFileText));
  session.optionSymbols = true;
}

}  // namespace bench
