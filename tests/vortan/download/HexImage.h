#pragma once
// Intel HEX for the download tests, written and read on the test's side: a test makes the
// file the workbench loads and reads back what reached pavo, without the workbench's own
// writer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace vortan::testing {

// Data records of up to 16 bytes for `bytes` from `address`, and the end record.
inline std::string HexFileOf(uint16_t address, const std::vector<uint8_t>& bytes) {
  std::string text;
  for (size_t at = 0; at < bytes.size(); at += 16) {
    const size_t length = std::min<size_t>(16, bytes.size() - at);
    const unsigned where = (address + at) & 0xFFFF;
    unsigned sum = static_cast<unsigned>(length) + (where >> 8) + (where & 0xFF);
    char head[16];
    std::snprintf(head, sizeof head, ":%02X%04X00", static_cast<unsigned>(length), where);
    text += head;
    for (size_t i = 0; i < length; ++i) {
      char digits[3];
      std::snprintf(digits, sizeof digits, "%02X", bytes[at + i]);
      text += digits;
      sum += bytes[at + i];
    }
    char check[5];
    std::snprintf(check, sizeof check, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    text += check;
  }
  return text + ":00000001FF\r\n";
}

// The bytes of the data records by address.
inline std::map<uint16_t, uint8_t> BytesOfHex(const std::string& text) {
  std::map<uint16_t, uint8_t> bytes;
  auto value = [&](size_t at, size_t digits) {
    return static_cast<unsigned>(std::strtoul(text.substr(at, digits).c_str(), nullptr, 16));
  };
  for (size_t at = text.find(':'); at != std::string::npos; at = text.find(':', at + 1)) {
    if (at + 11 > text.size() || value(at + 7, 2) != 0) continue;
    const unsigned length = value(at + 1, 2), address = value(at + 3, 4);
    for (unsigned i = 0; i < length; ++i) bytes[static_cast<uint16_t>(address + i)] = static_cast<uint8_t>(value(at + 9 + 2 * i, 2));
  }
  return bytes;
}

// A pattern that tells every address of a 64 KB image from its neighbours.
inline std::vector<uint8_t> Pattern(size_t count, unsigned seed) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((i * 7 + seed + (i >> 8) * 13) | 1);
  return bytes;
}

}  // namespace vortan::testing
