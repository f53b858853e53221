#pragma once
// The register maps: the SFR or SFB names of the selected MCU type for the addresses
// 80h-FFh, sixteen rows of eight cells.
#include <cstdint>
#include <string>

#include "vortan/symbols/SymbolTables.h"

namespace vortan {

// Row r (0-15) of the map: the cells of 8rh, 9rh, ... Frh, each the address in hex followed
// by its name and dots to 7 characters and a blank ("E0ACC.... "), or by seven dots and a
// blank when the table has no name for it. A name of 8 characters takes the blank's place.
std::string RegisterMapRow(const SymbolTableType& table, int r, uint16_t mcuMask);

// Shows the map of `table` (the session's SFR or SFB table) with the names of the selected
// MCU type (`mcuMask`) over rows 6-21 until a key is pressed, then puts the screen back. The
// names are shown whether or not the disassembler uses them.
void ShowRegisterMap(const SymbolTableType& table, uint16_t mcuMask);

}  // namespace vortan
