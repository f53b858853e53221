#include "vortan/log/Listings.h"

#include "vortan/engine/Disassembler.h"
#include "vortan/log/LogFile.h"
#include "vortan/ui/HexText.h"
#include "vortan/ui/Workbench.h"
#include "vortan/views/DataLine.h"

namespace vortan {

namespace {

constexpr uint8_t kUndefinedOpcode = 0xA5;
constexpr size_t kMnemonicWidth = 5;
constexpr size_t kOperandWidth = 30;
constexpr uint32_t kDataLineBytes = 16;

// Origin line and empty line in front of an Assembler-form listing.
void WriteOrigin(uint16_t start) {
  if (!optionLogFormat) return;
  WriteLogLine(OriginLine(start));
  WriteLogLine("");
}

}  // namespace

std::string OriginLine(uint16_t start) { return "\tCSEG\tAT\t0" + HexWord(start) + "H"; }

std::string CodeListingLine(uint16_t address, bool assemblerForm, int& length) {
  const DisassembledInstruction instruction = DisassembleInstruction(address);
  length = instruction.length;
  if (!assemblerForm) return " " + instruction.text;
  if (GetCodeByte(address) == kUndefinedOpcode) return FormatDataLine(address, length, DataLineForm::Db);
  const std::string& text = instruction.text;
  std::string line = "\t";
  line.append(text, kLineMnemonicPosition - 1, kMnemonicWidth);
  line += '\t';
  if (text.size() >= kLineOperandPosition) line.append(text, kLineOperandPosition - 1, kOperandWidth);
  return line;
}

void WriteCodeListing(uint16_t start, uint16_t end) {
  WriteOrigin(start);
  // The running address counts past FFFFh, so a listing that reaches the end of code
  // memory ends there instead of starting again at 0000h.
  for (uint32_t address = start; address <= end && logFileOpen;) {
    int length = 0;
    WriteLogLine(CodeListingLine(static_cast<uint16_t>(address), optionLogFormat, length));
    address += static_cast<uint32_t>(length);
  }
  WriteLogLine("");
  FlushLog();
}

void WriteDataListing(uint16_t start, uint16_t end) {
  WriteOrigin(start);
  const DataLineForm form = optionLogFormat ? DataLineForm::Db : DataLineForm::Hex;
  const std::string indent = optionLogFormat ? "" : " ";
  uint32_t address = start;
  for (; end - address + 1 > kDataLineBytes && logFileOpen; address += kDataLineBytes) {
    WriteLogLine(indent + FormatDataLine(static_cast<uint16_t>(address), kDataLineBytes, form));
  }
  WriteLogLine(indent + FormatDataLine(static_cast<uint16_t>(address), static_cast<int>(end - address + 1), form));
  FlushLog();
}

}  // namespace vortan
