#pragma once
// Moves what the record reader delivers into code memory and counts it.
#include <cstdint>
#include <string>

#include "vortan/core/Session.h"

#include "vortan/objfile/LoadedAddresses.h"
#include "vortan/objfile/ObjectRecordReader.h"

namespace vortan {

struct LoadOutcome {
  ReadStatus status = StatusEnd;  // the reader's last status: StatusEnd or the error that stopped the load
  uint64_t byteTotal = 0;  // bytes stored
  // A byte belonged above FFFFh (a segment base, a record running past FFFFh, a binary file
  // longer than the room from its start, an upper address of a type 04 record) and was
  // stored at its address's low 16 bits.
  bool folded = false;
  bool anyRecord = false;  // the reader delivered a record without error
  LoadedAddresses loaded;  // the addresses stored to
};

// When the option "Clear code memory before data load" is on: all code memory to 00h and
// every block flag off. Otherwise nothing.
void ClearCodeMemory(Session& session);

// Reads records until the end or an error. Once the first record has been read without
// error, code memory is cleared (ClearCodeMemory), so that a file that is not of its
// format at all costs nothing. Every byte goes to the low 16 bits of its address and marks
// its 1 KB block. A binary file is placed from `binStartAddress` on; the other formats
// bring an address with each record.
LoadOutcome StoreRecords(Session& session, ObjectRecordReader& reader, uint32_t binStartAddress);

// The byte total in hex: four digits, more when a load stored 65536 bytes or more, and at
// most FFFFFFFF (TotalExceedsField tells when the total is larger than that).
std::string ByteTotalText(uint64_t total);
constexpr bool TotalExceedsField(uint64_t total) { return total > 0xFFFFFFFF; }

}  // namespace vortan
