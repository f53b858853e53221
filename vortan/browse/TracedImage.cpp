/*
 * Counts code memory as loaded by whole blocks, then runs the tracer over the flat image and keeps
 * its result beside that image.
 */
#include "vortan/browse/TracedImage.h"

#include "vortan/browse/UserHints.h"

namespace vortan {

std::bitset<65536> BlocksInUse(const CodeMemory& code) {
  std::bitset<65536> loaded;
  for (uint32_t block = 0; block < kBlockCount; ++block) {
    if (!code.BlockHoldsWork(static_cast<int>(block))) continue;
    // A block number times 1024: block 3 covers 0C00h to 0FFFh.
    const uint32_t first = block << 10;
    for (uint32_t address = first; address < first + 1024; ++address) loaded.set(address);
  }
  return loaded;
}

std::unique_ptr<TracedImage> TraceCodeMemory(const CodeMemory& code, const ControlFile& control) {
  auto traced = std::make_unique<TracedImage>(TracedImage{FlatImage(code, BlocksInUse(code)), {}});
  traced->result = trace::TraceCode(traced->Image(), HintsFor(control));
  return traced;
}

}  // namespace vortan
