#include "vortan/browse/TracedImage.h"

#include "vortan/browse/UserHints.h"

namespace vortan {

std::bitset<65536> BlocksInUse(const CodeMemory& code) {
  std::bitset<65536> loaded;
  for (uint32_t block = 0; block < kBlockCount; ++block) {
    const uint32_t first = block << 10;
    bool used = code.Blocks()[block];
    for (uint32_t address = first; !used && address < first + 1024; ++address) {
      used = code.Byte(static_cast<uint16_t>(address)) != 0;
    }
    if (!used) continue;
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
