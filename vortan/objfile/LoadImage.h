#pragma once
// A file's records into code memory: the one load of the workbench's F1, the command
// line's listings, the tests and the benchmarks. Either the whole file is loaded or, when it
// breaks off anywhere, nothing: code memory and its block flags stay as they were.
#include <cstdint>
#include <optional>
#include <string>

#include "vortan/core/CodeMemory.h"

#include "vortan/objfile/ByteSource.h"
#include "vortan/objfile/LoadedAddresses.h"
#include "vortan/objfile/ObjectRecordReader.h"

namespace vortan {

struct LoadOptions {
  FileFormat format = FileFormat::kHex;
  uint64_t fileSize = 0;     // kSizeUnknown for a stream
  uint16_t binStart = 0;     // where a binary file's first byte goes
  bool clearFirst = true;    // the option "Clear code memory before data load"
  std::string name;          // the load's name in the journal ("load of <name>")
  // HEX: records after an end record are loaded too, as a file made of appended HEX files
  // needs. An input that never ends by itself (a terminal, a serial line) ends at the end
  // record instead, since waiting for what may follow would never end.
  bool readPastEndRecord = true;
  // A load counts as saved (the file holds what it brought). A recovery file's does not: what
  // it brings back is the unsaved work of an earlier run, and stays unsaved until a save.
  bool countsAsSaved = true;
};

struct LoadOutcome {
  ReadStatus status = StatusEnd;  // StatusEnd, or the error that stopped the load
  // HEX: the records were whole but no end record followed the last one.
  bool noEndRecord = false;
  uint64_t faultLine = 0;      // HEX: the line (from 1) where the file went wrong
  uint64_t faultPosition = 0;  // the bytes read when it went wrong (at most the file's size)
  // HEX: the line of the first end record that more records followed.
  std::optional<uint64_t> endRecordLineBeforeMore;
  uint64_t byteTotal = 0;  // bytes stored
  // A byte belonged above FFFFh (a segment base, a record running past FFFFh, a binary file
  // longer than the room from its start, an upper address of a type 04 record) and was
  // stored at its address's low 16 bits.
  bool folded = false;
  bool changed = false;    // code memory changed: the load is a step of the journal
  LoadedAddresses loaded;  // the addresses stored to

  bool Complete() const { return status == StatusEnd; }
};

// Reads every record of `source` and, when the file is read to its end without a fault,
// keeps what it brought as one step of the journal: code memory cleared first (when
// `clearFirst`), every byte at the low 16 bits of its address, its 1 KB block marked as
// filled. A binary file is placed from `binStart` on; the other formats bring an address
// with each record. A load that changed code memory counts as saved, unless the image kept
// changes no save holds (they stay where no clear removed them).
LoadOutcome LoadImage(CodeMemory& code, ByteSource& source, const LoadOptions& options);

// The byte total in hex: four digits, more when a load stored 65536 bytes or more, and at
// most FFFFFFFF (TotalExceedsField tells when the total is larger than that).
std::string ByteTotalText(uint64_t total);
constexpr bool TotalExceedsField(uint64_t total) { return total > 0xFFFFFFFF; }

}  // namespace vortan
