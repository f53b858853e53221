#pragma once
// What the round trips through the 8051 assembler as31 share: the bytes of an Intel HEX
// text, and the directives of an Assembler-form listing spelled as as31 spells them.
#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace testsupport {

using ByteMap = std::map<uint32_t, uint8_t>;

// The data records of an Intel HEX text (checked by the assembler or the loader already).
inline ByteMap HexBytes(const std::string& text) {
  ByteMap bytes;
  size_t at = 0;
  while ((at = text.find(':', at)) != std::string::npos) {
    auto value = [&](size_t offset, size_t digits) { return std::stoul(text.substr(at + offset, digits), nullptr, 16); };
    const auto count = value(1, 2), address = value(3, 4), type = value(7, 2);
    if (type == 0) {
      for (size_t i = 0; i < count; ++i) bytes[static_cast<uint32_t>(address + i)] = static_cast<uint8_t>(value(9 + 2 * i, 2));
    }
    ++at;
  }
  return bytes;
}

// The directives spelled the way as31 spells them.
inline std::string As31Spelling(std::string text) {
  const std::pair<std::string, std::string> spellings[] = {{"\tCSEG\tAT\t", "\t.org\t"}, {"\tDB\t", "\t.byte\t"}};
  for (const auto& [from, to] : spellings) {
    for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  }
  return text;
}

}  // namespace testsupport
