#pragma once
// The MCU types and the SFR and SFB names of the symbol definition file, in file order,
// and the look-ups the disassembler, the assembler and the maps use.
#include <cstdint>
#include <string_view>

#include "vortan/core/Session.h"
#include "vortan/core/SymbolTableTypes.h"

namespace vortan {

// Builds the three tables from the text of a symbol definition file (lines ending in
// CR LF or LF; each line read up to 255 characters, the rest of a longer line skipped).
SymbolTables ParseSymbolText(std::string_view text);
// Makes `tables` the session's tables and sets symbolFileLoaded (at least one MCU type);
// without an MCU type all three tables are left empty.
void InstallSymbolTables(Session& session, SymbolTables tables);

// First record in table order with this address whose mask shares a bit with `mask`.
const SymbolRecord* FindSymbolByAddress(const SymbolTableType& table, uint8_t address, uint16_t mask);
// First record in table order with exactly this name whose mask shares a bit with `mask`.
const SymbolRecord* FindSymbolByName(const SymbolTableType& table, std::string_view name, uint16_t mask);
// The n-th MCU type of `mcus`, counted from 1 (1 <= n <= mcus.size()); any other number (0
// is "none selected") gives a type without a name whose mask 0 names no symbol.
const McuRecord& McuByNumber(const McuTableType& mcus, int n);

}  // namespace vortan
