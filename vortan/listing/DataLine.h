#pragma once
// The text of one row of bytes from code memory, as the hex dump shows it and as the data
// listings write it.
#include <cstdint>
#include <string>

#include "vortan/core/CodeMemory.h"

namespace vortan {

enum class DataLineForm {
  Hex,  // "0100 : 41 42 ...  AB": address, bytes in hex, bytes as characters
  HexText,  // the same with "." for every byte that is not printable ASCII (20h-7Eh)
  Db,   // TAB "DB" TAB "041H,042H": a source line an assembler takes back
};

// `count` bytes (1 to 16) from `address`; addresses past FFFFh wrap to 0000h.
std::string FormatDataLine(const CodeMemory& code, uint16_t address, int count, DataLineForm form);

}  // namespace vortan
