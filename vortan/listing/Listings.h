#pragma once
// The code and data listings the views write to the LOG file, each in the Listing form
// (lines for reading) or the Assembler form (a source text to be assembled again).
#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <string_view>

#include "vortan/core/Session.h"
#include "vortan/engine/Disassembler.h"

namespace vortan {

// Assembler form: TAB "CSEG" TAB "AT" TAB and the start address as "0" + 4 digits + "H".
std::string OriginLine(uint16_t start);

// The listing line of the instruction at `address` in the session's code memory, named as
// the disassembly view names it, and its length in bytes. Listing form:
// a blank and the whole disassembly line. Assembler form: TAB, the mnemonic filled to 5,
// TAB, the operands. The undefined opcode A5h, which no assembler takes as an instruction,
// is written there as a DB line of its two bytes.
struct CodeListingText {
  std::string text;
  int length = 0;
};
CodeListingText CodeListingLine(const Session& session, uint16_t address, bool assemblerForm);

// The same line written into `buffer` from its start: the text returned lies there. A
// listing of many lines formats them all in one buffer, or straight into its output.
constexpr size_t kListingLineCapacity = 1 + kLineCapacity;
using ListingLineBuffer = std::span<char, kListingLineCapacity>;
InstructionText AssemblerFormLineInto(ListingLineBuffer buffer, const Session& session, uint16_t address);
inline InstructionText CodeListingLineInto(ListingLineBuffer buffer, const Session& session, uint16_t address,
                                           bool assemblerForm) {
  if (assemblerForm) return AssemblerFormLineInto(buffer, session, address);
  buffer[0] = ' ';
  const InstructionText line = DisassembleInstructionInto(LineBuffer(buffer.data() + 1, kLineCapacity), session.code,
                                                          address, session.ShownNames());
  return {{buffer.data(), 1 + line.text.size()}, line.length};
}

// Where the lines of a listing go: called with each line, false stops the listing (the LOG
// file was closed by a failed write, standard output failed). A template parameter rather
// than a function object, since a listing of the whole image has some 40000 lines.
template <typename Sink>
concept ListingSink = std::is_invocable_r_v<bool, Sink&, std::string_view>;

// A sink that also lends the room for the next line, so that a code listing formats each
// line where it is to go (the batch listing's output block) instead of copying it there:
// Room() gives space for one line, Commit(size) takes the line of `size` characters
// written at its start, false stops the listing.
template <typename Sink>
concept LineRoomSink = ListingSink<Sink> && requires(Sink& sink, size_t size) {
  { sink.Room() } -> std::same_as<ListingLineBuffer>;
  { sink.Commit(size) } -> std::same_as<bool>;
};

namespace detail {
// Assembler form: the origin line and an empty line in front of a listing.
template <ListingSink Sink>
bool ListOrigin(uint16_t start, bool assemblerForm, Sink& out) {
  return !assemblerForm || (out(std::string_view(OriginLine(start))) && out(std::string_view()));
}
}  // namespace detail

// The lines of a code or data listing of `start` to `end` in the chosen form, the origin
// line first in the Assembler form: what the LOG file gets, and what a script gets.
template <ListingSink Sink>
void ListCode(const Session& session, uint16_t start, uint16_t end, bool assemblerForm, Sink&& out) {
  if (!detail::ListOrigin(start, assemblerForm, out)) return;
  // The running address counts past FFFFh, so a listing that reaches the end of code
  // memory ends there instead of starting again at 0000h.
  std::array<char, kListingLineCapacity> buffer;
  for (uint32_t address = start; address <= end;) {
    InstructionText line;
    if constexpr (LineRoomSink<Sink>) {
      line = CodeListingLineInto(out.Room(), session, static_cast<uint16_t>(address), assemblerForm);
      if (!out.Commit(line.text.size())) return;
    } else {
      line = CodeListingLineInto(buffer, session, static_cast<uint16_t>(address), assemblerForm);
      if (!out(line.text)) return;
    }
    address += static_cast<uint32_t>(line.length);
  }
}

// The character column of a data line in the Listing form: the bytes as the screen shows
// them (the LOG file), or only printable ASCII and "." for the rest (text for scripts).
enum class CharacterColumn { Screen, Ascii };

// The data listing line of `count` bytes (1 to 16) from `address`: in the Listing form a
// blank and the hex dump line, in the Assembler form a DB line.
std::string DataListingLine(const CodeMemory& code, uint16_t address, int count, bool assemblerForm,
                            CharacterColumn column = CharacterColumn::Screen);

// Data lines of 16 bytes and one last line of the 1 to 16 left.
template <ListingSink Sink>
void ListData(const CodeMemory& code, uint16_t start, uint16_t end, bool assemblerForm, Sink&& out,
              CharacterColumn column = CharacterColumn::Screen) {
  if (!detail::ListOrigin(start, assemblerForm, out)) return;
  constexpr uint32_t kDataLineBytes = 16;
  // Compared without wrap: FF00h-FFFFh is 16 lines.
  uint32_t address = start;
  for (; end - address + 1 > kDataLineBytes; address += kDataLineBytes) {
    if (!out(std::string_view(DataListingLine(code, static_cast<uint16_t>(address), kDataLineBytes, assemblerForm, column))))
      return;
  }
  out(std::string_view(
      DataListingLine(code, static_cast<uint16_t>(address), static_cast<int>(end - address + 1), assemblerForm, column)));
}

}  // namespace vortan
