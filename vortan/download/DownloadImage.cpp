/*
 * Gathers adjoining blocks of code memory that hold work into runs and writes each run as Intel
 * HEX, with one end record after the last.
 */
#include "vortan/download/DownloadImage.h"

#include "vortan/objfile/ObjectFileWriters.h"

namespace vortan {

namespace {

constexpr uint32_t kBlockBytes = kCodeSize / kBlockCount;

}  // namespace

DownloadImage BuildDownloadImage(const CodeMemory& code) {
  DownloadImage image;
  int block = 0;
  while (block < kBlockCount) {
    if (!code.BlockHoldsWork(block)) {
      ++block;
      continue;
    }
    const int first = block;
    while (block < kBlockCount && code.BlockHoldsWork(block)) ++block;
    // Here `block` is one past the run and the range's end is inclusive: 1 KB blocks 2 and 3 give
    // 0800h to 0FFFh.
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
