/*
 * Pulls records from a reader one at a time, stores their bytes in the session's code memory and
 * tallies them in a LoadOutcome. The running address lives on from record to record, while the
 * outcome gathers the total, the addresses touched and the fold flag. An error ends the loop with
 * the bytes of earlier records still in place.
 */
#include "vortan/objfile/CodeMemoryLoad.h"

#include <algorithm>
#include <cstdio>

#include "vortan/core/HexText.h"

namespace vortan {

namespace {

// Counts `count` bytes stored from `first` on, folded at FFFFh, and marks their blocks.
void NoteStoredBytes(CodeMemory& code, LoadOutcome& outcome, uint16_t first, uint32_t count) {
  code.MarkFilled(first, count);
  outcome.byteTotal += count;
  outcome.loaded.Mark(first, count);
}

}  // namespace

void ClearCodeMemory(Session& session) {
  if (!session.optionClearBeforeLoad) return;
  session.code.Clear();
}

LoadOutcome StoreRecords(Session& session, ObjectRecordReader& reader, uint32_t binStartAddress) {
  uint64_t running = binStartAddress;
  LoadOutcome outcome;
  for (bool first = true;; first = false) {
    reader.ReadNextRecord();
    const ReadRecord& record = reader.record;
    if (record.status != StatusData && record.status != StatusEnd) {
      outcome.status = record.status;
      return outcome;
    }
    if (first) ClearCodeMemory(session);
    outcome.anyRecord = true;
    // Binary records bring no address, so each one continues where the bytes before it ended; a
    // record without bytes leaves the running address alone.
    if (record.byteCount > 0 && reader.fileFormat != FileFormat::kBinary) running = record.loadAddress;
    // Addresses from 10000h on fold back onto code memory.
    const auto start = static_cast<uint16_t>(running);
    // 10h bytes at FFF0h end exactly at 10000h and do not count as folded; with 11h bytes the last
    // one belongs at 10000h and does.
    if (record.byteCount > 0 && (running + record.byteCount > 0x10000 || reader.upperAddressIgnored)) {
      outcome.folded = true;
    }
    session.code.Store(start, std::span(record.dataBytes.data(), record.byteCount));
    NoteStoredBytes(session.code, outcome, start, record.byteCount);
    running += record.byteCount;
    if (record.status == StatusEnd) return outcome;
  }
}

std::string ByteTotalText(uint64_t total) {
  if (total <= 0xFFFF) return HexWord(static_cast<uint16_t>(total));
  char text[12];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(std::min<uint64_t>(total, 0xFFFFFFFF)));
  return text;
}

}  // namespace vortan
