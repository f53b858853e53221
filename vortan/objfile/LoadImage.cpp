#include "vortan/objfile/LoadImage.h"

#include <algorithm>
#include <cstdio>
#include <span>

#include "vortan/core/HexText.h"

#include "vortan/objfile/LineCountingSource.h"

namespace vortan {

LoadOutcome LoadImage(CodeMemory& code, ByteSource& source, const LoadOptions& options) {
  const bool hex = options.format == FileFormat::kHex;
  LineCountingSource lines(source);
  ObjectRecordReader reader;
  reader.fileFormat = options.format;
  reader.fileSize = options.fileSize;
  reader.ResetReader(hex ? static_cast<ByteSource&>(lines) : source);
  // Changes no save holds stay in the image when it is not cleared: the load is then no save.
  const bool keepsUnsaved = !options.countsAsSaved || (!options.clearFirst && code.HasUnsavedChanges());
  LoadGroup group = code.BeginLoad(options.name);
  if (options.clearFirst) group.Clear();

  LoadOutcome outcome;
  uint64_t running = options.binStart;
  bool anyRecord = false;
  std::optional<uint64_t> endRecordLine;  // HEX: of the first end record, as more records may follow
  bool afterEndRecord = false;            // the last record read was an end record
  for (;;) {
    reader.ReadNextRecord();
    const ReadRecord& record = reader.record;
    // Right after an end record, the end of the file where the next record would start ends
    // the file well.
    if (afterEndRecord && record.status == StatusBadFormat && reader.startCodeMissing) break;
    if (record.status != StatusData && record.status != StatusEnd) {
      // The group goes out of scope uncommitted: code memory is as it was.
      outcome.status = record.status;
      // Reads past the end of the file count on; the fault is at its end then.
      outcome.faultPosition = std::min(reader.position, reader.fileSize);
      outcome.noEndRecord = hex && record.status == StatusBadFormat && reader.startCodeMissing && anyRecord;
      if (hex) outcome.faultLine = lines.LineAt(reader.position > 0 ? reader.position - 1 : 0);
      return outcome;
    }
    anyRecord = true;
    if (endRecordLine && !outcome.endRecordLineBeforeMore) outcome.endRecordLineBeforeMore = endRecordLine;
    if (record.byteCount > 0 && options.format != FileFormat::kBinary) running = record.loadAddress;
    // Addresses from 10000h on fold back onto code memory.
    const auto start = static_cast<uint16_t>(running);
    if (record.byteCount > 0 && (running + record.byteCount > 0x10000 || reader.upperAddressIgnored)) {
      outcome.folded = true;
    }
    group.Store(start, std::span(record.dataBytes.data(), record.byteCount));
    outcome.byteTotal += record.byteCount;
    outcome.loaded.Mark(start, record.byteCount);
    running += record.byteCount;
    afterEndRecord = record.status == StatusEnd;
    if (afterEndRecord) {
      if (!hex || !options.readPastEndRecord) break;
      // The end record's byte is in the block in hand now; later it may not be.
      if (!endRecordLine) endRecordLine = lines.LineAt(reader.position - 1);
    }
  }
  // The blocks of every address stored are filled: marked once for each run of them, not for
  // each of the thousands of records.
  for (const AddressRange& range : outcome.loaded.Ranges())
    group.MarkFilled(range.first, static_cast<uint32_t>(range.last - range.first) + 1);
  outcome.changed = group.Commit();
  if (!keepsUnsaved) code.MarkSaved();
  return outcome;
}

std::string ByteTotalText(uint64_t total) {
  if (total <= 0xFFFF) return HexWord(static_cast<uint16_t>(total));
  char text[12];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(std::min<uint64_t>(total, 0xFFFFFFFF)));
  return text;
}

}  // namespace vortan
