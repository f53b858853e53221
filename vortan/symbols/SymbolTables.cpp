#include "vortan/symbols/SymbolTables.h"

#include <algorithm>
#include <cctype>

#include "vortan/core/HexText.h"

namespace vortan {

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

// Each set of tables parsed or installed gets a number of its own, so that what is derived
// from tables (the disassembler's operand texts) can tell them apart; counted for the whole
// process because sessions in one process (tests) must not share a number.
uint32_t NextGeneration() {
  static uint32_t last = 0;
  return ++last;
}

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
  tables.generation = NextGeneration();
  return tables;
}

void InstallSymbolTables(Session& session, SymbolTables tables) {
  session.symbolFileLoaded = !tables.mcus.empty();
  if (!session.symbolFileLoaded) tables = SymbolTables{};
  session.symbols = std::move(tables);
  session.symbols.generation = NextGeneration();
}

const SymbolRecord* FindSymbolByAddress(const SymbolTableType& table, uint8_t address, uint16_t mask) {
  for (const SymbolRecord& record : table) {
    if (record.address == address && (record.mcuMask & mask) != 0) return &record;
  }
  return nullptr;
}

const SymbolRecord* FindSymbolByName(const SymbolTableType& table, std::string_view name, uint16_t mask) {
  for (const SymbolRecord& record : table) {
    if (record.name == name && (record.mcuMask & mask) != 0) return &record;
  }
  return nullptr;
}

const McuRecord& McuByNumber(const McuTableType& mcus, int n) {
  static const McuRecord none{};
  if (n < 1 || static_cast<size_t>(n) > mcus.size()) return none;
  return mcus[static_cast<size_t>(n - 1)];
}

}  // namespace vortan
