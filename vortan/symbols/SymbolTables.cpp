#include "vortan/symbols/SymbolTables.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "vortan/core/HexText.h"
#include "vortan/core/Session.h"

namespace vortan {

McuTableType McuTable;
SymbolTableType SfrTable;
SymbolTableType SfbTable;

namespace {

constexpr size_t kMaxLineLength = 255;

enum class Section { kNone, kMcu, kSfr, kSfb };

uint32_t ParsedValue(std::string_view text) {
  uint32_t value = 0;
  ParseHex(text, value);  // validity is ignored: a malformed number keeps the digits it has
  return value;
}

// Splits "name mask" at the first blank; without a blank the name is empty and the whole
// part is read as the mask.
void SplitNameAndMask(std::string_view part, std::string& name, uint16_t& mask) {
  const size_t blank = part.find(' ');
  std::string_view maskText = part;
  name.clear();
  if (blank != std::string_view::npos) {
    name = std::string(part.substr(0, std::min(blank, kSymbolNameLength)));
    maskText = part.substr(blank + 1);
  }
  mask = static_cast<uint16_t>(ParsedValue(maskText));
}

SymbolRecord ParseSymbolLine(std::string_view line) {
  SymbolRecord record;
  record.address = static_cast<uint8_t>(ParsedValue(line.substr(0, 2)));
  const size_t blank = line.find(' ');
  const std::string_view rest = blank == std::string_view::npos ? std::string_view() : line.substr(blank + 1);
  SplitNameAndMask(rest, record.name, record.mcuMask);
  return record;
}

// For each address, the record FindSymbolByAddress gives with one mask.
using AddressIndex = std::array<const SymbolRecord*, 256>;

void BuildAddressIndex(const SymbolTableType& table, uint16_t mask, AddressIndex& index) {
  index.fill(nullptr);
  for (const SymbolRecord& record : table) {
    if ((record.mcuMask & mask) != 0 && index[record.address] == nullptr) index[record.address] = &record;
  }
}

struct CachedAddressIndex {
  bool built = false;
  uint16_t mask = 0;
  AddressIndex records{};
};

// The indexes of SfrTable and SfbTable; InstallSymbolTables drops them.
std::array<CachedAddressIndex, 2> programIndexes;
uint32_t tablesGeneration = 0;

}  // namespace

SymbolTables ParseSymbolText(std::string_view text) {
  SymbolTables tables;
  Section section = Section::kNone;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line(text.substr(start, end - start));
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() > kMaxLineLength) line.resize(kMaxLineLength);
    for (char& ch : line) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));

    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      if (line == "[MCU]") section = Section::kMcu;
      if (line == "[SFR]") section = Section::kSfr;
      if (line == "[SFB]") section = Section::kSfb;
      continue;
    }
    switch (section) {
      case Section::kNone:
        break;
      case Section::kMcu: {
        McuRecord mcu;
        SplitNameAndMask(line, mcu.name, mcu.mask);
        tables.mcus.push_back(mcu);
        break;
      }
      case Section::kSfr:
        if (!tables.mcus.empty()) tables.sfrs.push_back(ParseSymbolLine(line));
        break;
      case Section::kSfb:
        if (!tables.mcus.empty()) tables.sfbs.push_back(ParseSymbolLine(line));
        break;
    }
  }
  return tables;
}

void InstallSymbolTables(SymbolTables tables) {
  symbolFileLoaded = !tables.mcus.empty();
  if (!symbolFileLoaded) tables = SymbolTables{};
  McuTable = std::move(tables.mcus);
  SfrTable = std::move(tables.sfrs);
  SfbTable = std::move(tables.sfbs);
  for (CachedAddressIndex& index : programIndexes) index.built = false;
  ++tablesGeneration;
}

uint32_t SymbolTablesGeneration() { return tablesGeneration; }

const SymbolRecord* FindSymbolByAddress(const SymbolTableType& table, uint8_t address, uint16_t mask) {
  CachedAddressIndex* cached = &table == &SfrTable   ? &programIndexes[0]
                               : &table == &SfbTable ? &programIndexes[1]
                                                     : nullptr;
  if (cached == nullptr) {
    // Another table (none in the program) may change at any time: indexed for this look-up alone.
    AddressIndex index;
    BuildAddressIndex(table, mask, index);
    return index[address];
  }
  if (!cached->built || cached->mask != mask) {
    BuildAddressIndex(table, mask, cached->records);
    cached->mask = mask;
    cached->built = true;
  }
  return cached->records[address];
}

const SymbolRecord* FindSymbolByName(const SymbolTableType& table, std::string_view name, uint16_t mask) {
  for (const SymbolRecord& record : table) {
    if (record.name == name && (record.mcuMask & mask) != 0) return &record;
  }
  return nullptr;
}

const McuRecord& McuByNumber(int n) {
  static const McuRecord none{};
  if (n < 1 || static_cast<size_t>(n) > McuTable.size()) return none;
  return McuTable[static_cast<size_t>(n - 1)];
}

}  // namespace vortan
