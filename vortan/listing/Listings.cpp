#include "vortan/listing/Listings.h"

#include <algorithm>

#include "vortan/engine/Disassembler.h"
#include "vortan/core/HexText.h"
#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"
#include "vortan/listing/DataLine.h"

namespace vortan {

namespace {

constexpr uint8_t kUndefinedOpcode = 0xA5;
constexpr size_t kMnemonicWidth = 5;
constexpr size_t kOperandWidth = 30;

}  // namespace

std::string OriginLine(uint16_t start) { return "\tCSEG\tAT\t0" + HexWord(start) + "H"; }

std::string_view AssemblerFormLineInto(ListingLineBuffer buffer, uint16_t address, int& length) {
  char line[kLineCapacity];
  const std::string_view text = DisassembleInstructionInto(line, address, length);
  const auto append = [&buffer](size_t size, std::string_view part) {
    part = part.substr(0, buffer.size() - size);
    std::copy(part.begin(), part.end(), buffer.data() + size);
    return size + part.size();
  };
  if (GetCodeByte(address) == kUndefinedOpcode) {
    return {buffer.data(), append(0, FormatDataLine(address, length, DataLineForm::Db))};
  }
  size_t size = append(0, "\t");
  size = append(size, text.substr(kLineMnemonicPosition - 1, kMnemonicWidth));
  size = append(size, "\t");
  if (text.size() >= kLineOperandPosition) size = append(size, text.substr(kLineOperandPosition - 1, kOperandWidth));
  return {buffer.data(), size};
}

std::string CodeListingLine(uint16_t address, bool assemblerForm, int& length) {
  std::array<char, kListingLineCapacity> buffer;
  return std::string(CodeListingLineInto(buffer, address, assemblerForm, length));
}

std::string DataListingLine(uint16_t address, int count, bool assemblerForm, CharacterColumn column) {
  if (assemblerForm) return FormatDataLine(address, count, DataLineForm::Db);
  return " " + FormatDataLine(address, count, column == CharacterColumn::Ascii ? DataLineForm::HexText : DataLineForm::Hex);
}

}  // namespace vortan
