#pragma once
// The symbol definition file that comes with the workbench (VORTAN_SYMBOL_FILE), installed
// once before a target's first input, for the targets whose output names SFRs and bits.
#include <fstream>
#include <iterator>
#include <string>

#include "fuzz/vortan/FuzzCheck.h"
#include "vortan/core/Session.h"
#include "vortan/symbols/SymbolTables.h"

// The session a target's inputs share, as the workbench's commands share one.
inline vortan::Session& FuzzSession() {
  static vortan::Session session;
  return session;
}

inline void InstallBundledSymbols() {
  std::ifstream file(VORTAN_SYMBOL_FILE, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  vortan::InstallSymbolTables(FuzzSession(), vortan::ParseSymbolText(text));
  FUZZ_CHECK(FuzzSession().symbolFileLoaded, "the bundled symbol definition file did not load");
}
