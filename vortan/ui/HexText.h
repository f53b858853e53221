#pragma once
// Conversions between numbers and hexadecimal text: fixed-width upper-case digits for the
// screen, the assembler's form with an H suffix, and a forgiving hex parser.
#include <cstdint>
#include <string>
#include <string_view>

namespace vortan {

std::string HexByte(uint8_t value);   // 2 digits
std::string HexWord(uint16_t value);  // 4 digits
// Assembler form of up to 4 hex digits: "H" appended, "0" in front of a leading A-F
// ("FF" -> "0FFH", "C000" -> "0C000H"); longer texts keep their first 4 characters.
std::string AsmHex(std::string_view digits);
bool IsHexDigit(char ch);
// 0-15 for a hex digit of either case, FFh for any other character.
uint8_t HexDigitValue(char ch);
// True when `text` is non-empty and all hex digits. Characters that are not hex digits
// make the result false but are skipped, so `value` holds the digits that were there
// ("1G2" gives false and 12h); the symbol file reader relies on that value.
bool ParseHex(std::string_view text, uint32_t& value);

}  // namespace vortan
