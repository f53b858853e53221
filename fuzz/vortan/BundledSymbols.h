#pragma once
// The symbol definition file that comes with the workbench (VORTAN_SYMBOL_FILE), installed
// once before a target's first input, for the targets whose output names SFRs and bits.
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/vortan/FuzzCheck.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/core/Session.h"

inline void InstallBundledSymbols() {
  std::ifstream file(VORTAN_SYMBOL_FILE, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  vortan::InstallSymbolTables(vortan::ParseSymbolText(text));
  FUZZ_CHECK(vortan::symbolFileLoaded, "the bundled symbol definition file did not load");
}
