#include "vortan/listing/Listings.h"

#include <algorithm>

#include "vortan/core/HexText.h"
#include "vortan/engine/Disassembler.h"
#include "vortan/listing/DataLine.h"

namespace vortan {

namespace {

constexpr uint8_t kUndefinedOpcode = 0xA5;
constexpr size_t kMnemonicWidth = 5;
constexpr size_t kOperandWidth = 30;

}  // namespace

std::string OriginLine(uint16_t start) { return "\tCSEG\tAT\t0" + HexWord(start) + "H"; }

InstructionText AssemblerFormLineInto(ListingLineBuffer buffer, const Session& session, uint16_t address) {
  char line[kLineCapacity];
  const InstructionText instruction = DisassembleInstructionInto(line, session.code, address, session.ShownNames());
  const std::string_view text = instruction.text;
  const int length = instruction.length;
  const auto append = [&buffer](size_t size, std::string_view part) {
    part = part.substr(0, buffer.size() - size);
    std::copy(part.begin(), part.end(), buffer.data() + size);
    return size + part.size();
  };
  if (session.code.Byte(address) == kUndefinedOpcode) {
    return {{buffer.data(), append(0, FormatDataLine(session.code, address, length, DataLineForm::Db))}, length};
  }
  size_t size = append(0, "\t");
  size = append(size, text.substr(kLineMnemonicPosition - 1, kMnemonicWidth));
  size = append(size, "\t");
  if (text.size() >= kLineOperandPosition) size = append(size, text.substr(kLineOperandPosition - 1, kOperandWidth));
  return {{buffer.data(), size}, length};
}

CodeListingText CodeListingLine(const Session& session, uint16_t address, bool assemblerForm) {
  std::array<char, kListingLineCapacity> buffer;
  const InstructionText line = CodeListingLineInto(buffer, session, address, assemblerForm);
  return {std::string(line.text), line.length};
}

std::string DataListingLine(const CodeMemory& code, uint16_t address, int count, bool assemblerForm,
                            CharacterColumn column) {
  if (assemblerForm) return FormatDataLine(code, address, count, DataLineForm::Db);
  return " " + FormatDataLine(code, address, count, column == CharacterColumn::Ascii ? DataLineForm::HexText : DataLineForm::Hex);
}

}  // namespace vortan
