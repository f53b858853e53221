// sdld's map and NoICE files.
#include "vortan/annotations/Identifier.h"
#include "vortan/annotations/NamesFile.h"
#include "vortan/core/HexText.h"

namespace vortan {

namespace {

// A name the listing can show: no debugger record (A$main$12, .__.ABS.) and no area bound
// of the linker (s_CSEG, l_REG_BANK_0: a lower-case s or l, '_' and the area's upper-case
// name).
bool IsShownName(std::string_view name) {
  if (!IsIdentifier(name)) return false;
  if (name.size() > 2 && (name[0] == 's' || name[0] == 'l') && name[1] == '_') {
    const bool areaName = name.substr(2).find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_") == std::string_view::npos;
    if (areaName) return false;
  }
  return true;
}

// A linker's value: hex digits, in a NoICE file with "0x" and maybe a bank ("1:0x8000").
// None for a text that is no number; kOutside for a number past the 64 KB.
constexpr uint32_t kOutside = 0x10000;
std::optional<uint32_t> LinkerValue(std::string_view text) {
  if (const size_t colon = text.find(':'); colon != std::string_view::npos) text = text.substr(colon + 1);
  if (const std::optional<uint16_t> address = ParseAddress(text)) return *address;
  if (text.starts_with("0x") || text.starts_with("0X")) text.remove_prefix(2);
  if (text.empty() || text.find_first_not_of("0123456789ABCDEFabcdef") != std::string_view::npos) return std::nullopt;
  return kOutside;
}

enum class Space { kCode, kData, kXdata, kBit };

// The attributes between the parentheses of an area's line, "REL,CON,CODE".
Space SpaceOfArea(std::string_view attributes) {
  auto has = [&](std::string_view word) {
    size_t at = 0;
    while ((at = attributes.find(word, at)) != std::string_view::npos) {
      const bool starts = at == 0 || attributes[at - 1] == ',';
      const bool ends = at + word.size() == attributes.size() || attributes[at + word.size()] == ',';
      if (starts && ends) return true;
      at += word.size();
    }
    return false;
  };
  if (has("CODE")) return Space::kCode;
  if (has("XDATA")) return Space::kXdata;
  if (has("BIT")) return Space::kBit;
  return Space::kData;
}

void Add(ToolchainNames& names, Space space, std::string_view name, uint16_t address) {
  std::vector<AddressName>* list = space == Space::kCode    ? &names.code
                                   : space == Space::kData  ? &names.data
                                   : space == Space::kXdata ? &names.xdata
                                                            : nullptr;
  if (list != nullptr) list->push_back({std::string(name), address});
}

}  // namespace

// The map lists each area with its attributes ("CSEG  00000068  000000BE = 190. bytes
// (REL,CON,CODE)"), then a table of its globals under a head and a line of dashes: one
// global a line, with the space's letter ("C:"), the value, the name and the module. A
// table ends at a blank line or the next page. The other parts (the files linked, the
// base addresses) carry no names.
NamesRead ReadSdldMap(std::string_view text, std::string_view fileName) {
  NamesRead read;
  read.format = NamesFormat::kSdldMap;
  Space space = Space::kData;
  bool headSeen = false, inTable = false;
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty() || line.starts_with('\f')) {
      inTable = headSeen = false;
      continue;
    }
    if (inTable) {
      size_t at = 0;
      if (words[0].size() == 2 && words[0][1] == ':') ++at;
      const std::optional<uint32_t> value = words.size() > at + 1 ? LinkerValue(words[at]) : std::nullopt;
      if (!value) {
        read.error = AnnotationError{std::string(fileName), lines.Number(), "not a value and a name of the map"};
        return read;
      }
      if (*value != kOutside && IsShownName(words[at + 1])) Add(read.names, space, words[at + 1], static_cast<uint16_t>(*value));
      continue;
    }
    const size_t open = line.rfind(" bytes (");
    if (open != std::string_view::npos && line.ends_with(')')) {
      space = SpaceOfArea(line.substr(open + 8, line.size() - open - 9));
    } else if (words.size() >= 2 && words[0] == "Value" && words[1] == "Global") {
      headSeen = true;
    } else if (headSeen && words[0].find_first_not_of('-') == std::string_view::npos) {
      inTable = true;
    }
  }
  return read;
}

// A NoICE file is one command a line: "DEF name 0x68" (and DEFS for a scoped one) names an
// address; LOAD, FILE, FUNC, SFUNC, ENDF and LINE tell the debugger other things.
NamesRead ReadSdldNoIce(std::string_view text, std::string_view fileName) {
  NamesRead read;
  read.format = NamesFormat::kSdldNoIce;
  std::vector<AddressName> all;
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    const std::vector<std::string_view> words = Words(line);
    if (words.empty()) continue;
    const std::string_view command = words[0];
    if (command == "DEF" || command == "DEFS") {
      const std::optional<uint32_t> value = words.size() == 3 ? LinkerValue(words[2]) : std::nullopt;
      if (!value) {
        read.error = AnnotationError{std::string(fileName), lines.Number(), "DEF needs a name and a value"};
        return read;
      }
      if (*value != kOutside && IsShownName(words[1])) all.push_back({std::string(words[1]), static_cast<uint16_t>(*value)});
    } else if (command != "LOAD" && command != "FILE" && command != "FUNC" && command != "SFUNC" && command != "ENDF" &&
               command != "LINE") {
      read.error = AnnotationError{std::string(fileName), lines.Number(), "not a command of a NoICE file"};
      return read;
    }
  }
  // The code names: from sdcc's start-up code on (the first name of its code areas in
  // every program with a main), else the last run of names whose addresses do not fall.
  size_t codeStart = 0;
  for (size_t i = 1; i < all.size(); ++i) {
    if (all[i].address < all[i - 1].address) codeStart = i;
  }
  for (size_t i = 0; i < all.size(); ++i) {
    if (all[i].name == "__sdcc_program_startup") codeStart = i;
  }
  for (size_t i = 0; i < all.size(); ++i) {
    std::vector<AddressName>& list = i >= codeStart ? read.names.code : all[i].address <= 0xFF ? read.names.data : read.names.xdata;
    list.push_back(std::move(all[i]));
  }
  return read;
}

}  // namespace vortan
