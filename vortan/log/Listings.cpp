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
bool ListOrigin(uint16_t start, bool assemblerForm, const ListingSink& out) {
  return !assemblerForm || (out(OriginLine(start)) && out(""));
}

bool ToLogFile(std::string_view line) {
  WriteLogLine(line);
  return logFileOpen;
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

void ListCode(uint16_t start, uint16_t end, bool assemblerForm, const ListingSink& out) {
  if (!ListOrigin(start, assemblerForm, out)) return;
  // The running address counts past FFFFh, so a listing that reaches the end of code
  // memory ends there instead of starting again at 0000h.
  for (uint32_t address = start; address <= end;) {
    int length = 0;
    if (!out(CodeListingLine(static_cast<uint16_t>(address), assemblerForm, length))) return;
    address += static_cast<uint32_t>(length);
  }
}

void ListData(uint16_t start, uint16_t end, bool assemblerForm, const ListingSink& out) {
  if (!ListOrigin(start, assemblerForm, out)) return;
  const DataLineForm form = assemblerForm ? DataLineForm::Db : DataLineForm::Hex;
  const std::string indent = assemblerForm ? "" : " ";
  // Compared without wrap: FF00h-FFFFh is 16 lines.
  uint32_t address = start;
  for (; end - address + 1 > kDataLineBytes; address += kDataLineBytes) {
    if (!out(indent + FormatDataLine(static_cast<uint16_t>(address), kDataLineBytes, form))) return;
  }
  out(indent + FormatDataLine(static_cast<uint16_t>(address), static_cast<int>(end - address + 1), form));
}

void WriteCodeListing(uint16_t start, uint16_t end) {
  ListCode(start, end, optionLogFormat, ToLogFile);
  WriteLogLine("");
  FlushLog();
}

void WriteDataListing(uint16_t start, uint16_t end) {
  ListData(start, end, optionLogFormat, ToLogFile);
  FlushLog();
}

}  // namespace vortan
