// A plain list of names: what a person writes or nm prints.
#include "vortan/annotations/Identifier.h"
#include "vortan/annotations/NamesFile.h"
#include "vortan/core/HexText.h"

namespace vortan {

namespace {

// nm's type letters of names in the data spaces; the others are code (t, w, a, ...).
bool IsDataType(char type) {
  const char lower = static_cast<char>(type | 0x20);
  return lower == 'd' || lower == 'b' || lower == 'g' || lower == 's' || lower == 'r' || lower == 'c' || lower == 'v';
}

bool IsType(std::string_view word) {
  return word.size() == 1 && ((word[0] >= 'A' && word[0] <= 'Z') || (word[0] >= 'a' && word[0] <= 'z'));
}

// nm's line of a name it has no address for: "U name" (also w and v for weak ones).
bool IsUndefined(const std::vector<std::string_view>& words) {
  return words.size() == 2 && (words[0] == "U" || words[0] == "w" || words[0] == "v") && !ParseAddress(words[1]);
}

}  // namespace

NamesRead ReadPlainNames(std::string_view text, std::string_view fileName) {
  NamesRead read;
  read.format = NamesFormat::kPlainList;
  // Where a line could be read either way ("ADD 0BEEF"), it is read like the last line that
  // could not; a list starts as nm writes it, the address first.
  bool addressFirst = true;
  TextLines lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    line = Trimmed(line);
    if (line.empty() || line.starts_with('#')) continue;
    const std::vector<std::string_view> words = Words(line);
    if (IsUndefined(words)) continue;
    auto fail = [&](std::string message) {
      read.error = AnnotationError{std::string(fileName), lines.Number(), std::move(message)};
      return read;
    };
    std::string_view nameWord, addressWord;
    char type = 'T';
    if (words.size() == 3) {
      if (!IsType(words[1])) return fail("expected ADDR TYPE NAME as nm prints it");
      addressWord = words[0];
      type = words[1][0];
      nameWord = words[2];
    } else if (words.size() == 2) {
      const bool address0 = ParseAddress(words[0]).has_value(), address1 = ParseAddress(words[1]).has_value();
      const bool name0 = IsIdentifier(words[0]), name1 = IsIdentifier(words[1]);
      const bool firstIsAddress = address0 && name1, secondIsAddress = address1 && name0;
      if (firstIsAddress && secondIsAddress) {
        // keep the order of the list
      } else if (firstIsAddress || secondIsAddress) {
        addressFirst = firstIsAddress;
      } else if (address0 || address1) {
        return fail("not a name: '" + std::string(words[address0 ? 1 : 0]) + "'");
      } else if (name0 != name1) {
        return fail("not an address from 0 to FFFFh: '" + std::string(words[name0 ? 1 : 0]) + "'");
      } else {
        return fail("expected NAME ADDR or ADDR NAME");
      }
      addressWord = words[addressFirst ? 0 : 1];
      nameWord = words[addressFirst ? 1 : 0];
    } else {
      return fail("expected NAME ADDR or ADDR NAME");
    }
    const std::optional<uint16_t> address = ParseAddress(addressWord);
    if (!address) return fail("not an address from 0 to FFFFh: '" + std::string(addressWord) + "'");
    if (!IsIdentifier(nameWord)) return fail("not a name: '" + std::string(nameWord) + "'");
    std::vector<AddressName>& list = !IsDataType(type) ? read.names.code : *address <= 0xFF ? read.names.data : read.names.xdata;
    list.push_back({std::string(nameWord), *address});
  }
  return read;
}

}  // namespace vortan
