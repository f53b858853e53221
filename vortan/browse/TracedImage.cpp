#include "vortan/browse/TracedImage.h"

#include <algorithm>

namespace vortan {

namespace {

trace::RangeKind TracerKind(ControlRangeKind kind) {
  switch (kind) {
    case ControlRangeKind::kCode: return trace::RangeKind::kCode;
    case ControlRangeKind::kData: return trace::RangeKind::kData;
    case ControlRangeKind::kText: return trace::RangeKind::kText;
    case ControlRangeKind::kWords: return trace::RangeKind::kWords;
  }
  return trace::RangeKind::kData;
}

}  // namespace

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

trace::TraceHints HintsOf(const ControlFile& control) {
  trace::TraceHints hints;
  for (const ControlEntry& entry : control.entries) hints.entries.push_back(entry.address);
  for (const ControlRange& range : control.ranges) {
    hints.ranges.push_back({range.range.first, range.range.last, TracerKind(range.kind)});
  }
  return hints;
}

std::unique_ptr<TracedImage> TraceCodeMemory(const CodeMemory& code, const ControlFile& control) {
  auto traced = std::make_unique<TracedImage>(TracedImage{FlatImage(code, BlocksInUse(code)), {}});
  traced->result = trace::TraceCode(traced->Image(), HintsOf(control));
  return traced;
}

}  // namespace vortan
