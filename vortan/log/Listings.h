#pragma once
// The code and data listings the views write to the LOG file, each in the Listing form
// (lines for reading) or the Assembler form (a source text to be assembled again).
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "vortan/engine/Disassembler.h"

namespace vortan {

// Assembler form: TAB "CSEG" TAB "AT" TAB and the start address as "0" + 4 digits + "H".
std::string OriginLine(uint16_t start);

// The listing line of the instruction at `address` and its length in bytes. Listing form:
// a blank and the whole disassembly line. Assembler form: TAB, the mnemonic filled to 5,
// TAB, the operands. The undefined opcode A5h, which no assembler takes as an instruction,
// is written there as a DB line of its two bytes.
std::string CodeListingLine(uint16_t address, bool assemblerForm, int& length);
// The same line written into `buffer`: the text returned lies there. A listing of many
// lines formats them all in one buffer.
using ListingLineBuffer = std::array<char, 1 + kLineCapacity>;
std::string_view CodeListingLineInto(ListingLineBuffer& buffer, uint16_t address, bool assemblerForm, int& length);

// Where the lines of a listing go; false stops the listing (the LOG file was closed by a
// failed write, standard output failed).
using ListingSink = std::function<bool(std::string_view line)>;

// The lines of a code or data listing of `start` to `end` in the chosen form, the origin
// line first in the Assembler form: what the LOG file gets, and what a script gets.
void ListCode(uint16_t start, uint16_t end, bool assemblerForm, const ListingSink& out);
void ListData(uint16_t start, uint16_t end, bool assemblerForm, const ListingSink& out);

// Writes the instructions from `start` to `end` to the open LOG file in the form
// optionLogFormat chooses. An instruction that begins at or below `end` is written whole;
// the listing ends after the instruction that holds FFFFh.
void WriteCodeListing(uint16_t start, uint16_t end);
// Writes the bytes from `start` to `end` (both included) as data lines of 16 bytes and one
// last line of the 1 to 16 left.
void WriteDataListing(uint16_t start, uint16_t end);

}  // namespace vortan
