#pragma once
// Moves what the record reader delivers into code memory and counts it.
#include <bitset>
#include <cstdint>
#include <string>

#include "vortan/objfile/ObjectRecordReader.h"

namespace vortan {

struct LoadOutcome {
  uint8_t status;      // the reader's last status: StatusEnd or the error that stopped the load
  uint32_t byteTotal;  // bytes stored
  uint16_t lowest = 0xFFFF, highest = 0;  // the addresses stored to, when any byte was
  std::bitset<65536> loaded;              // which addresses were stored to
};

// When the option "Clear code memory before data load" is on: all code memory to 00h and
// every block flag off. Otherwise nothing.
void ClearCodeMemory();

// Reads records until the end or an error. Once the first record has been read without
// error, code memory is cleared (ClearCodeMemory), so that a file that is not of its
// format at all costs nothing. Every byte goes to the low 16 bits of its address and marks
// its 1 KB block. A binary file is placed from `binStartAddress` on; the other formats
// bring an address with each record.
LoadOutcome StoreRecords(ObjectRecordReader& reader, uint32_t binStartAddress);

// The byte total in hex: four digits, more when a load stored 65536 bytes or more.
std::string ByteTotalText(uint32_t total);

}  // namespace vortan
