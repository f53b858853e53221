/*
 * Wraps the header's buffer writers into strings and parses hex text in two ways: ParseHex skips
 * bad characters, while ParseAddress gives up at the first.
 */
#include "vortan/core/HexText.h"

namespace vortan {

std::string HexByte(uint8_t value) {
  char text[2];
  // The writer returns the end of its output, so the string takes exactly that range and the
  // buffer needs no terminating zero.
  return {text, PutHexByte(text, value)};
}

std::string HexWord(uint16_t value) {
  char text[4];
  return {text, PutHexWord(text, value)};
}

std::string AsmHex(std::string_view digits) {
  // Worst case "C000" becomes "0C000H", six characters.
  char text[6];
  return {text, PutAsmHex(text, digits)};
}

bool IsHexDigit(char ch) { return HexDigitValue(ch) != 0xFF; }

bool ParseHex(std::string_view text, uint32_t& value) {
  value = 0;
  bool ok = !text.empty();
  for (char ch : text) {
    const uint8_t digit = HexDigitValue(ch);
    if (digit == 0xFF) {
      ok = false;
    } else {
      value = (value << 4) | digit;  // unsigned: wraps to 32 bits like the accumulator it models
    }
  }
  return ok;
}

std::optional<uint16_t> ParseAddress(std::string_view text) {
  // Only one form is stripped: "0x1Fh" loses its prefix, then fails on the "h".
  if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"))) {
    text.remove_prefix(2);
  } else if (text.size() > 1 && (text.ends_with('h') || text.ends_with('H'))) {
    text.remove_suffix(1);
  }
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char ch : text) {
    const uint8_t digit = HexDigitValue(ch);
    if (digit == 0xFF) return std::nullopt;
    value = (value << 4) | digit;
    if (value > 0xFFFF) return std::nullopt;  // checked per digit, so that no length wraps
  }
  return static_cast<uint16_t>(value);
}

}  // namespace vortan
