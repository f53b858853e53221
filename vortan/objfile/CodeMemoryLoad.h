#pragma once
// Moves what the record reader delivers into code memory and counts it.
#include <cstdint>
#include <string>

#include "vortan/objfile/ObjectRecordReader.h"

namespace vortan {

struct LoadOutcome {
  uint8_t status;      // the reader's last status: StatusEnd or the error that stopped the load
  uint32_t byteTotal;  // bytes stored
  uint16_t lowest = 0xFFFF, highest = 0;  // the addresses stored to, when any byte was
};

// Reads records until the end or an error. Every byte goes to the low 16 bits of its
// address and marks its 1 KB block. A binary file is placed from `binStartAddress` on;
// the other formats bring an address with each record.
LoadOutcome StoreRecords(ObjectRecordReader& reader, uint32_t binStartAddress);

// The byte total in hex: four digits, more when a load stored 65536 bytes or more.
std::string ByteTotalText(uint32_t total);

}  // namespace vortan
