#include "vortan/objfile/CodeMemoryLoad.h"

#include <algorithm>
#include <cstdio>

#include "vortan/ui/HexText.h"
#include "vortan/ui/Workbench.h"

namespace vortan {

void ClearCodeMemory() {
  if (!optionClearBeforeLoad) return;
  blockFilled.fill(false);
  for (uint32_t address = 0; address <= 0xFFFF; ++address) PutCodeByte(static_cast<uint16_t>(address), 0);
}

LoadOutcome StoreRecords(ObjectRecordReader& reader, uint32_t binStartAddress) {
  uint32_t running = binStartAddress;
  LoadOutcome outcome{StatusEnd, 0};
  for (bool first = true;; first = false) {
    reader.ReadNextRecord();
    const ReadRecord& record = reader.record;
    if (record.status != StatusData && record.status != StatusEnd) {
      outcome.status = record.status;
      return outcome;
    }
    if (first) ClearCodeMemory();
    if (record.byteCount > 0 && reader.fileFormat != 'B') running = record.loadAddress;
    for (int i = 0; i < record.byteCount; ++i) {
      // Addresses from 10000h on fold back onto code memory.
      auto address = static_cast<uint16_t>(running);
      PutCodeByte(address, record.dataBytes[i]);
      blockFilled[BlockOfAddress(address)] = true;
      outcome.lowest = std::min(outcome.lowest, address);
      outcome.highest = std::max(outcome.highest, address);
      ++outcome.byteTotal;
      ++running;
    }
    if (record.status == StatusEnd) return outcome;
  }
}

std::string ByteTotalText(uint32_t total) {
  if (total <= 0xFFFF) return HexWord(static_cast<uint16_t>(total));
  char text[12];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(total));
  return text;
}

}  // namespace vortan
