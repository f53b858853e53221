#include "vortan/core/HexText.h"

namespace vortan {

std::string HexByte(uint8_t value) {
  char text[2];
  return {text, PutHexByte(text, value)};
}

std::string HexWord(uint16_t value) {
  char text[4];
  return {text, PutHexWord(text, value)};
}

std::string AsmHex(std::string_view digits) {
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

}  // namespace vortan
