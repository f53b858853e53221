#pragma once
// The names of addresses a toolchain knows, read from the files it writes, so that a
// listing of one's own firmware shows them: sdld's map (.map) and NoICE (.noi) files, the
// listing of as31 (-l), and a plain list with a name and an address on each line. The
// format is told from the text itself.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/annotations/AnnotationError.h"

namespace vortan {

struct AddressName {
  std::string name;
  uint16_t address = 0;
  bool operator==(const AddressName&) const = default;
};

// Each list in the order of the file; an address may have more than one name (sdcc names
// an SFR and its bit 0 alike), and the first one is the one to show.
struct ToolchainNames {
  std::vector<AddressName> code;   // code memory: routines, labels, constant tables
  std::vector<AddressName> data;   // internal RAM and SFRs, reached by direct addresses
  std::vector<AddressName> xdata;  // external RAM
  bool operator==(const ToolchainNames&) const = default;
};

enum class NamesFormat { kSdldMap, kSdldNoIce, kAs31Listing, kPlainList };

struct NamesRead {
  NamesFormat format = NamesFormat::kPlainList;
  ToolchainNames names;
  std::optional<AnnotationError> error;  // the first line that could not be read
};

// How the text is written: an sdld map has its "Area ... (Attributes)" heads, a NoICE file
// starts with one of its commands (DEF, LOAD, ...), an as31 listing with an address, a
// colon and bytes; anything else is taken for a plain list.
NamesFormat RecogniseNamesFormat(std::string_view text);

// The names of the text, in whichever of the formats it is; `fileName` is for messages.
//  .map   every global of the link with its area's address space (CODE, XDATA, else
//         internal data); bit names and the linker's area bounds (s_CSEG, l_CSEG) are left
//         out, and so are the debugger's records (A$..., C$...) that are no names.
//  .noi   the same names without their address spaces, which the file does not keep: sdld
//         writes them area by area, the data areas first and the code areas last in rising
//         order. The code names start at sdcc's start-up code (__sdcc_program_startup, in
//         every program with a main), or else with the last rising run of names; the names
//         before are data (internal below 100h, external above). The .map beside it tells
//         them apart exactly.
//  as31   every label, as a code address (as31 has one address space; its .equ values are
//         not in the listing).
//  plain  "NAME ADDR", "ADDR NAME" or nm's "ADDR TYPE NAME" per line, blank lines and '#'
//         comments left alone; a code name unless nm's type letter says data (d b g s r c v);
//         nm's lines of undefined names ("U name") are left out.
// Addresses above FFFFh in a linker's file (banked code) are not in the 64 KB and are left
// out; in a plain list they are an error.
NamesRead ReadNamesFile(std::string_view text, std::string_view fileName);

// The readers of the single formats, for the tests and for a caller that knows the format.
NamesRead ReadSdldMap(std::string_view text, std::string_view fileName);
NamesRead ReadSdldNoIce(std::string_view text, std::string_view fileName);
NamesRead ReadAs31Names(std::string_view text, std::string_view fileName);
NamesRead ReadPlainNames(std::string_view text, std::string_view fileName);

}  // namespace vortan
