// The symbol definition file reader. The input is the file's text. Any text must give
// tables that hold at most one record per line, names of at most 8 characters without
// blanks or lower-case letters, and symbols only once an MCU type is known; installed, the
// tables are all empty exactly when there is no MCU type.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "fuzz/vortan/FuzzCheck.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/core/Session.h"

namespace {

void CheckName(const std::string& name) {
  FUZZ_CHECK(name.size() <= vortan::kSymbolNameLength, "a name longer than 8 characters");
  FUZZ_CHECK(name.find(' ') == std::string::npos, "a name with a blank in it");
  FUZZ_CHECK(std::none_of(name.begin(), name.end(), [](char ch) { return ch >= 'a' && ch <= 'z'; }),
             "a name with a lower-case letter");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vortan;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SymbolTables tables = ParseSymbolText(text);

  const size_t lines = static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  FUZZ_CHECK(tables.mcus.size() + tables.sfrs.size() + tables.sfbs.size() <= lines,
             "more records than the text has lines");
  FUZZ_CHECK(tables.mcus.size() <= 0xFFFF && tables.sfrs.size() <= 0xFFFF && tables.sfbs.size() <= 0xFFFF,
             "a table beyond its 16-bit count");
  FUZZ_CHECK(!tables.mcus.empty() || (tables.sfrs.empty() && tables.sfbs.empty()),
             "symbols without any MCU type before them");
  for (const McuRecord& mcu : tables.mcus) CheckName(mcu.name);
  for (const SymbolRecord& sfr : tables.sfrs) CheckName(sfr.name);
  for (const SymbolRecord& sfb : tables.sfbs) CheckName(sfb.name);

  const bool anyMcu = !tables.mcus.empty();
  Session session;
  InstallSymbolTables(session, std::move(tables));
  FUZZ_CHECK(session.symbolFileLoaded == anyMcu, "loaded while there is no MCU type, or not loaded with one");
  FUZZ_CHECK(session.symbolFileLoaded || (session.symbols.mcus.empty() && session.symbols.sfrs.empty() && session.symbols.sfbs.empty()),
             "tables left behind without an MCU type");
  return 0;
}
