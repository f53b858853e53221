#pragma once
// The MCU types and the SFR and SFB names of the symbol definition file, in file order,
// and the look-ups the disassembler, the assembler and the maps use.
#include <cstdint>
#include <string>
#include <string_view>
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

extern McuTableType McuTable;
extern SymbolTableType SfrTable;
extern SymbolTableType SfbTable;

struct SymbolTables {
  McuTableType mcus;
  SymbolTableType sfrs;
  SymbolTableType sfbs;
};

// Builds the three tables from the text of a symbol definition file (lines ending in
// CR LF or LF; each line read up to 255 characters, the rest of a longer line skipped).
SymbolTables ParseSymbolText(std::string_view text);
// Makes `tables` the program's tables and sets symbolFileLoaded (at least one MCU type);
// without an MCU type all three tables are left empty.
void InstallSymbolTables(SymbolTables tables);
// Counts InstallSymbolTables calls, so that what others derive from the tables (the
// disassembler's operand texts) knows when to derive it again.
uint32_t SymbolTablesGeneration();

// First record in table order with this address whose mask shares a bit with `mask`. The
// disassembler asks this for every direct and bit operand, so SfrTable and SfbTable answer
// from an index by address, built on the first look-up with a mask and kept until the
// mask or the tables change.
const SymbolRecord* FindSymbolByAddress(const SymbolTableType& table, uint8_t address, uint16_t mask);
// First record in table order with exactly this name whose mask shares a bit with `mask`.
const SymbolRecord* FindSymbolByName(const SymbolTableType& table, std::string_view name, uint16_t mask);
// The n-th MCU type, counted from 1 (1 <= n <= McuTable.size()); any other number (0 is
// "none selected") gives a type without a name whose mask 0 names no symbol.
const McuRecord& McuByNumber(int n);

}  // namespace vortan
