/*
 * Turns code memory into the lines of a code or data listing and hands them one at a time to a
 * sink, which can stop the listing by returning false. ListCode walks by instruction length and
 * ListData by 16 bytes, both after the same origin lines. The Write functions run them with the
 * LOG file as the sink and flush at the end.
 */
#include "vortan/log/Listings.h"

#include <cstring>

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
  // The Listing form has no origin and sends nothing here. A refused origin line also holds back
  // the empty line and stops the caller.
  return !assemblerForm || (out(OriginLine(start)) && out(""));
}

// A failed write closes the LOG file, so its state after the write tells the listing whether to go
// on.
bool ToLogFile(std::string_view line) {
  WriteLogLine(line);
  return logFileOpen;
}

}  // namespace

// The leading 0 keeps an address such as F000h a number for the assembler: 0F000H.
std::string OriginLine(uint16_t start) { return "\tCSEG\tAT\t0" + HexWord(start) + "H"; }

namespace {

// The Assembler form of the instruction line `text`, into `buffer`.
std::string_view AssemblerFormLine(ListingLineBuffer& buffer, uint16_t address, std::string_view text, int length) {
  // Copies `part` to offset `size` and returns the new size. What does not fit is cut off, so
  // `size` never passes the end of the buffer.
  const auto append = [&buffer](size_t size, std::string_view part) {
    part = part.substr(0, buffer.size() - size);
    std::memcpy(buffer.data() + size, part.data(), part.size());
    return size + part.size();
  };
  if (GetCodeByte(address) == kUndefinedOpcode) {
    return {buffer.data(), append(0, FormatDataLine(address, length, DataLineForm::Db))};
  }
  size_t size = append(0, "\t");
  size = append(size, text.substr(kLineMnemonicPosition - 1, kMnemonicWidth));
  size = append(size, "\t");
  // Positions count from 1, hence the subtraction. An instruction without operands can end before
  // this column, and the line then ends with the tab.
  if (text.size() >= kLineOperandPosition) size = append(size, text.substr(kLineOperandPosition - 1, kOperandWidth));
  return {buffer.data(), size};
}

}  // namespace

// The returned text is overwritten by the next call with the same buffer, so a sink that keeps a
// line must copy it.
std::string_view CodeListingLineInto(ListingLineBuffer& buffer, uint16_t address, bool assemblerForm, int& length) {
  if (assemblerForm) {
    char line[kLineCapacity];
    const std::string_view text = DisassembleInstructionInto(line, address, length);
    return AssemblerFormLine(buffer, address, text, length);
  }
  // The whole line behind one blank, formed in place.
  buffer[0] = ' ';
  const std::string_view text = DisassembleInstructionInto(LineBuffer(buffer.data() + 1, kLineCapacity), address, length);
  return {buffer.data(), 1 + text.size()};
}

std::string CodeListingLine(uint16_t address, bool assemblerForm, int& length) {
  ListingLineBuffer buffer;
  return std::string(CodeListingLineInto(buffer, address, assemblerForm, length));
}

void ListCode(uint16_t start, uint16_t end, bool assemblerForm, const ListingSink& out) {
  if (!ListOrigin(start, assemblerForm, out)) return;
  // The running address counts past FFFFh, so a listing that reaches the end of code
  // memory ends there instead of starting again at 0000h.
  ListingLineBuffer buffer;
  // `length` must come back as at least 1, or the loop would not advance. With `end` at 0100h, a
  // 3-byte instruction at 00FFh is written whole and the next address, 0102h, ends the loop.
  for (uint32_t address = start; address <= end;) {
    int length = 0;
    if (!out(CodeListingLineInto(buffer, static_cast<uint16_t>(address), assemblerForm, length))) return;
    address += static_cast<uint32_t>(length);
  }
}

// Needs `start` at or below `end`: the unsigned count of bytes left would otherwise wrap.
void ListData(uint16_t start, uint16_t end, bool assemblerForm, const ListingSink& out) {
  if (!ListOrigin(start, assemblerForm, out)) return;
  const DataLineForm form = assemblerForm ? DataLineForm::Db : DataLineForm::Hex;
  const std::string indent = assemblerForm ? "" : " ";
  // Compared without wrap: FF00h-FFFFh is 16 lines.
  uint32_t address = start;
  // A remainder of exactly 16 is left to the last line, which therefore never is empty:
  // 0000h-000Fh skips the loop, 0000h-0010h takes one full line and leaves 1 byte.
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
