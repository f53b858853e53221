#pragma once
// The records of the symbol definition file: its MCU types with their masks, and the SFR and
// SFB names with the masks of the types that have them. The session holds the tables in use;
// `symbols` reads them from the file and looks names up in them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vortan {

constexpr size_t kSymbolNameLength = 8;

struct McuRecord {
  std::string name;  // at most 8 characters
  uint16_t mask = 0;
};

struct SymbolRecord {
  std::string name;  // at most 8 characters, upper case
  uint8_t address = 0;
  uint16_t mcuMask = 0;
};

using McuTableType = std::vector<McuRecord>;
using SymbolTableType = std::vector<SymbolRecord>;

struct SymbolTables {
  McuTableType mcus;
  SymbolTableType sfrs;
  SymbolTableType sfbs;
  // Tells apart tables of different contents, so that what is derived from them (the
  // disassembler's operand texts) is derived again when they change; 0 for empty tables.
  uint32_t generation = 0;
};

// The names an instruction is read or written with: the SFR and SFB tables and the mask of
// the MCU type whose names count. A mask of 0 names nothing.
struct SymbolNaming {
  const SymbolTables* tables = nullptr;
  uint16_t mask = 0;

  const SymbolTableType& Sfrs() const { return tables != nullptr ? tables->sfrs : kNoSymbols; }
  const SymbolTableType& Sfbs() const { return tables != nullptr ? tables->sfbs : kNoSymbols; }

 private:
  static inline const SymbolTableType kNoSymbols{};
};

}  // namespace vortan
