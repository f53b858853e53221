#include "vortan/download/DownloadImage.h"

#include "vortan/objfile/ObjectFileWriters.h"

namespace vortan {

namespace {

constexpr uint32_t kBlockBytes = kCodeSize / kBlockCount;

bool HoldsCode(const CodeMemory& code, int block) {
  if (code.Blocks()[static_cast<size_t>(block)]) return true;
  const uint32_t first = static_cast<uint32_t>(block) * kBlockBytes;
  for (uint32_t address = first; address < first + kBlockBytes; ++address) {
    if (code.Byte(static_cast<uint16_t>(address)) != 0) return true;
  }
  return false;
}

}  // namespace

DownloadImage BuildDownloadImage(const CodeMemory& code) {
  DownloadImage image;
  int block = 0;
  while (block < kBlockCount) {
    if (!HoldsCode(code, block)) {
      ++block;
      continue;
    }
    const int first = block;
    while (block < kBlockCount && HoldsCode(code, block)) ++block;
    const AddressRange range{static_cast<uint16_t>(static_cast<uint32_t>(first) * kBlockBytes),
                             static_cast<uint16_t>(static_cast<uint32_t>(block) * kBlockBytes - 1)};
    image.ranges.push_back(range);
    image.bytes += static_cast<uint32_t>(block - first) * kBlockBytes;
    WriteHexRecords(image.hexText, code, range.first, range.last);
  }
  if (!image.ranges.empty()) WriteHexEndRecord(image.hexText);
  return image;
}

}  // namespace vortan
