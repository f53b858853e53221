#include "vortan/objfile/LineCountingSource.h"

#include <algorithm>

namespace vortan {

long LineCountingSource::ReadBlock(std::span<uint8_t> buffer) {
  const long got = source_.ReadBlock(buffer);
  if (got > 0) {
    // Only a fault's line is asked for, and it lies in the block in hand: the line ends of
    // the blocks before are counted as they go.
    linesBeforeLast_ += static_cast<uint64_t>(std::count(last_.begin(), last_.end(), '\n'));
    lastOffset_ += last_.size();
    last_.assign(buffer.begin(), buffer.begin() + got);
  }
  return got;
}

uint64_t LineCountingSource::LineAt(uint64_t offset) const {
  if (last_.empty()) return 1 + linesBeforeLast_;
  const auto into =
      static_cast<long>(std::min<uint64_t>(offset > lastOffset_ ? offset - lastOffset_ : 0, last_.size() - 1));
  return 1 + linesBeforeLast_ + static_cast<uint64_t>(std::count(last_.begin(), last_.begin() + into, '\n'));
}

}  // namespace vortan
