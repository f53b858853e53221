#pragma once
// Conversions between numbers and hexadecimal text: fixed-width upper-case digits for the
// screen, the assembler's form with an H suffix, and a forgiving hex parser.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace vortan {

std::string HexByte(uint8_t value);   // 2 digits
std::string HexWord(uint16_t value);  // 4 digits
// Assembler form of up to 4 hex digits: "H" appended, "0" in front of a leading A-F
// ("FF" -> "0FFH", "C000" -> "0C000H"); longer texts keep their first 4 characters.
std::string AsmHex(std::string_view digits);
bool IsHexDigit(char ch);
// True when `text` is non-empty and all hex digits. Characters that are not hex digits
// make the result false but are skipped, so `value` holds the digits that were there
// ("1G2" gives false and 12h); the symbol file reader relies on that value.
bool ParseHex(std::string_view text, uint32_t& value);
// A code address as people type it: bare hex ("1F00"), as an assembler writes it ("1F00H",
// "0FFFFH") or as C writes it ("0x1F00"); leading zeros are allowed, as nm prints them.
// Nothing else: no blanks, no other characters, nothing above FFFFh.
std::optional<uint16_t> ParseAddress(std::string_view text);

// The same texts written into a caller's buffer, for the formatters of long listings that
// build their lines without allocating. Each returns the end of what it wrote.
namespace detail {
// The two digits of every byte value.
constexpr std::array<std::array<char, 2>, 256> HexPairs() {
  constexpr char kDigits[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> pairs{};
  for (int value = 0; value < 256; ++value) pairs[value] = {kDigits[value >> 4], kDigits[value & 0x0F]};
  return pairs;
}
inline constexpr std::array<std::array<char, 2>, 256> kHexPairs = HexPairs();
}  // namespace detail

inline char* PutHexByte(char* out, uint8_t value) {
  std::memcpy(out, detail::kHexPairs[value].data(), 2);
  return out + 2;
}

inline char* PutHexWord(char* out, uint16_t value) {
  return PutHexByte(PutHexByte(out, static_cast<uint8_t>(value >> 8)), static_cast<uint8_t>(value & 0xFF));
}

// AsmHex's text: at most 6 characters.
inline char* PutAsmHex(char* out, std::string_view digits) {
  digits = digits.substr(0, 4);
  if (!digits.empty() && digits[0] >= 'A' && digits[0] <= 'F') *out++ = '0';
  out = std::copy(digits.begin(), digits.end(), out);
  *out++ = 'H';
  return out;
}

namespace detail {
constexpr std::array<uint8_t, 256> HexDigitValues() {
  std::array<uint8_t, 256> values{};
  for (int ch = 0; ch < 256; ++ch) {
    values[ch] = ch >= '0' && ch <= '9'   ? static_cast<uint8_t>(ch - '0')
                 : ch >= 'A' && ch <= 'F' ? static_cast<uint8_t>(ch - 'A' + 10)
                 : ch >= 'a' && ch <= 'f' ? static_cast<uint8_t>(ch - 'a' + 10)
                                          : 0xFF;
  }
  return values;
}
inline constexpr std::array<uint8_t, 256> kHexDigitValues = HexDigitValues();
}  // namespace detail

// 0-15 for a hex digit of either case, FFh for any other character. Every character of a
// HEX file goes through here, so it is one table look-up.
inline uint8_t HexDigitValue(char ch) { return detail::kHexDigitValues[static_cast<unsigned char>(ch)]; }

}  // namespace vortan
