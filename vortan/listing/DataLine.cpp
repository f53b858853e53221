#include "vortan/listing/DataLine.h"

#include "vortan/core/HexText.h"

namespace vortan {

namespace {

constexpr int kBytesPerLine = 16;

uint8_t ByteAt(const CodeMemory& code, uint16_t address, int index) {
  return code.Byte(static_cast<uint16_t>(address + index));
}

// The character column shows bytes below 20h as "."; in text for other programs, which
// take bytes from 7Fh on as control characters or broken UTF-8, those too.
std::string HexForm(const CodeMemory& code, uint16_t address, int count, bool asciiOnly) {
  std::string line = HexWord(address) + " : ";
  for (int i = 0; i < count; ++i) line += HexByte(ByteAt(code, address, i)) + " ";
  // Short rows keep the character column where a full row has it.
  line.append(static_cast<size_t>(3 * (kBytesPerLine - count)), ' ');
  line += "  ";
  for (int i = 0; i < count; ++i) {
    const uint8_t byte = ByteAt(code, address, i);
    line += byte < 0x20 || (asciiOnly && byte >= 0x7F) ? '.' : static_cast<char>(byte);
  }
  return line;
}

std::string DbForm(const CodeMemory& code, uint16_t address, int count) {
  std::string line = "\tDB\t";
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += ',';
    // Every byte gets the leading 0, so a byte such as 0FFH is never read as a name.
    line += "0" + HexByte(ByteAt(code, address, i)) + "H";
  }
  return line;
}

}  // namespace

std::string FormatDataLine(const CodeMemory& code, uint16_t address, int count, DataLineForm form) {
  if (count < 1) count = 1;
  if (count > kBytesPerLine) count = kBytesPerLine;
  if (form == DataLineForm::Db) return DbForm(code, address, count);
  return HexForm(code, address, count, form == DataLineForm::HexText);
}

}  // namespace vortan
