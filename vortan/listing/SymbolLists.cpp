#include "vortan/listing/SymbolLists.h"

#include "vortan/core/HexText.h"
#include "vortan/symbols/SymbolTables.h"

namespace vortan {

namespace {

struct ListKind {
  const SymbolTableType& table;
  const char* registerKind;  // "SFR" or "SFB"
  const char* directive;      // "DATA" or "BIT"
};

void AddList(std::vector<std::string>& lines, const ListKind& kind, const std::string& mcuName, uint16_t mcuMask,
             bool assemblerForm) {
  const std::string comment = assemblerForm ? ";\t" : "";
  const std::string title = std::string("VORTAN V3.0 - ");
  lines.emplace_back();
  lines.push_back(comment + title + "List of " + kind.registerKind + " Symbols for MCU " + mcuName);
  if (kind.table.empty()) {
    lines.push_back(comment + title + "No " + kind.registerKind + " Symbols for MCU " + mcuName + " defined");
    return;
  }
  lines.emplace_back();
  for (const SymbolRecord& symbol : kind.table) {
    if ((symbol.mcuMask & mcuMask) == 0) continue;
    if (!assemblerForm) {
      lines.push_back(" " + HexByte(symbol.address) + ": " + symbol.name);
    } else if (symbol.name.find('.') == std::string::npos) {
      // A name such as ACC.7 is no symbol an assembler can define.
      lines.push_back("\t" + symbol.name + "\t" + kind.directive + "\t" + AsmHex(HexByte(symbol.address)));
    }
  }
}

}  // namespace

std::vector<std::string> SymbolListLines(const Session& session, bool assemblerForm) {
  // A loaded file with no type selected (number 0) names no type, as the status field does.
  const std::string mcuName =
      session.currentMcu != 0 ? McuByNumber(session.symbols.mcus, session.currentMcu).name : "-------";
  const uint16_t mask = session.currentMcuMask;
  std::vector<std::string> lines;
  AddList(lines, {session.symbols.sfrs, "SFR", "DATA"}, mcuName, mask, assemblerForm);
  AddList(lines, {session.symbols.sfbs, "SFB", "BIT"}, mcuName, mask, assemblerForm);
  lines.emplace_back();
  return lines;
}

}  // namespace vortan
