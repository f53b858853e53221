/*
 * Turns the board's bytes into text for display: unchanged when raw, otherwise with every byte but
 * printable ASCII, tab, CR and LF escaped.
 */
#include "pavo/MonitorText.h"

namespace pavo {

namespace {

bool ShownAsItIs(uint8_t byte) { return (byte >= 0x20 && byte < 0x7F) || byte == '\n' || byte == '\r' || byte == '\t'; }

}  // namespace

std::string ShowBoardBytes(const uint8_t* bytes, size_t count, bool raw) {
  if (raw) return std::string(reinterpret_cast<const char*>(bytes), count);
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  text.reserve(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t byte = bytes[i];
    if (ShownAsItIs(byte)) {
      text += char(byte);
    } else {
      // The high half comes first, so 1BH becomes the four characters \x1B.
      text += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 0x0F]};
    }
  }
  return text;
}

}  // namespace pavo
