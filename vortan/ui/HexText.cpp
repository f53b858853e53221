/*
 * Turns numbers into upper-case hex text and hex text back into numbers. HexWord joins two HexByte
 * results, high byte first; IsHexDigit and ParseHex both rest on HexDigitValue.
 */
#include "vortan/ui/HexText.h"

namespace vortan {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}

std::string HexByte(uint8_t value) {
  return {kHexDigits[value >> 4], kHexDigits[value & 0x0F]};
}

std::string HexWord(uint16_t value) {
  return HexByte(static_cast<uint8_t>(value >> 8)) + HexByte(static_cast<uint8_t>(value & 0xFF));
}

std::string AsmHex(std::string_view digits) {
  std::string result(digits.substr(0, 4));
  // Assemblers want a number to start with a decimal digit, or FFH would read as a name. The cut
  // to 4 comes first, so the result has at most 6 characters.
  if (!result.empty() && result[0] >= 'A' && result[0] <= 'F') result.insert(0, 1, '0');
  return result + "H";
}

bool IsHexDigit(char ch) { return HexDigitValue(ch) != 0xFF; }

uint8_t HexDigitValue(char ch) {
  if (ch >= '0' && ch <= '9') return static_cast<uint8_t>(ch - '0');
  if (ch >= 'A' && ch <= 'F') return static_cast<uint8_t>(ch - 'A' + 10);
  if (ch >= 'a' && ch <= 'f') return static_cast<uint8_t>(ch - 'a' + 10);
  return 0xFF;
}

bool ParseHex(std::string_view text, uint32_t& value) {
  value = 0;
  bool ok = !text.empty();
  for (char ch : text) {
    const uint8_t digit = HexDigitValue(ch);
    if (digit == 0xFF) {
      ok = false;
    } else {
      // A ninth digit pushes the first one out: "123456789" leaves 23456789h.
      value = (value << 4) | digit;  // unsigned: wraps to 32 bits like the accumulator it models
    }
  }
  return ok;
}

}  // namespace vortan
