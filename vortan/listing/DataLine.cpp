#include "vortan/listing/DataLine.h"

#include "vortan/core/HexText.h"
#include "vortan/core/CodeMemory.h"

namespace vortan {

namespace {

constexpr int kBytesPerLine = 16;

uint8_t ByteAt(uint16_t address, int index) {
  return GetCodeByte(static_cast<uint16_t>(address + index));
}

// The character column shows bytes below 20h as "."; in text for other programs, which
// take bytes from 7Fh on as control characters or broken UTF-8, those too.
std::string HexForm(uint16_t address, int count, bool asciiOnly) {
  std::string line = HexWord(address) + " : ";
  for (int i = 0; i < count; ++i) line += HexByte(ByteAt(address, i)) + " ";
  // Short rows keep the character column where a full row has it.
  line.append(static_cast<size_t>(3 * (kBytesPerLine - count)), ' ');
  line += "  ";
  for (int i = 0; i < count; ++i) {
    const uint8_t byte = ByteAt(address, i);
    line += byte < 0x20 || (asciiOnly && byte >= 0x7F) ? '.' : static_cast<char>(byte);
  }
  return line;
}

std::string DbForm(uint16_t address, int count) {
  std::string line = "\tDB\t";
  for (int i = 0; i < count; ++i) {
    if (i > 0) line += ',';
    // Every byte gets the leading 0, so a byte such as 0FFH is never read as a name.
    line += "0" + HexByte(ByteAt(address, i)) + "H";
  }
  return line;
}

}  // namespace

std::string FormatDataLine(uint16_t address, int count, DataLineForm form) {
  if (count < 1) count = 1;
  if (count > kBytesPerLine) count = kBytesPerLine;
  if (form == DataLineForm::Db) return DbForm(address, count);
  return HexForm(address, count, form == DataLineForm::HexText);
}

}  // namespace vortan
