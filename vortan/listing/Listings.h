#pragma once
// The code and data listings the views write to the LOG file and the plain batch listing
// writes for a script, each in the Listing form (lines for reading) or the Assembler form
// (a source text to be assembled again).
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "vortan/core/Session.h"
#include "vortan/listing/ListingOutput.h"
#include "vortan/trace/CodeTracer.h"

namespace vortan {

// Code memory as one block of 64 KB with the bytes that count marked, as the tracer and the
// listing writer take it.
class FlatImage {
 public:
  // Every byte of `code`, all counted as loaded, or those of `loaded`.
  explicit FlatImage(const CodeMemory& code);
  FlatImage(const CodeMemory& code, const std::bitset<65536>& loaded);
  trace::CodeImage Image() const { return {*bytes_, *loaded_}; }

 private:
  std::unique_ptr<std::array<uint8_t, 65536>> bytes_ = std::make_unique_for_overwrite<std::array<uint8_t, 65536>>();
  std::unique_ptr<std::bitset<65536>> loaded_ = std::make_unique<std::bitset<65536>>();
};

// Assembler form: TAB "CSEG" TAB "AT" TAB and the start address as "0" + 4 digits + "H".
std::string OriginLine(uint16_t start);

// The LOG file's code listing of `start` to `end` in the chosen form, named as the disassembly
// view names it: in the Listing form a blank and the view's line per instruction; in the
// Assembler form the origin line, an empty line, then TAB, the mnemonic filled to 5, TAB, the
// operands (the undefined opcode A5h, which no assembler takes as an instruction, as a DB
// line of its two bytes). An instruction that begins at or below `end` is listed whole.
void ListCode(const Session& session, uint16_t start, uint16_t end, bool assemblerForm, ListingOutput& out);
// The same from an image already taken out of code memory, named with `names`.
void ListCode(const trace::CodeImage& image, const SymbolNaming& names, uint16_t start, uint16_t end,
              bool assemblerForm, ListingOutput& out);

// The line of the one instruction at `address`, as ListCode writes it, and its length.
struct CodeListingText {
  std::string text;
  int length = 0;
};
CodeListingText CodeListingLine(const Session& session, uint16_t address, bool assemblerForm);

// The character column of a data line in the Listing form: the bytes as the screen shows
// them (the LOG file), or only printable ASCII and "." for the rest (text for scripts).
enum class CharacterColumn { Screen, Ascii };

// The data listing line of `count` bytes (1 to 16) from `address`: in the Listing form a
// blank and the hex dump line, in the Assembler form a DB line.
std::string DataListingLine(const CodeMemory& code, uint16_t address, int count, bool assemblerForm,
                            CharacterColumn column = CharacterColumn::Screen);

// Data lines of 16 bytes and one last line of the 1 to 16 left, the origin line first in the
// Assembler form.
void ListData(const CodeMemory& code, uint16_t start, uint16_t end, bool assemblerForm, ListingOutput& out,
              CharacterColumn column = CharacterColumn::Screen);

}  // namespace vortan
