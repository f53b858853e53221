#include "vortan/objfile/LineCountingSource.h"

#include <algorithm>
#include <cstring>

namespace vortan {

namespace {

// The line ends in [from, to), found with memchr, which the C library runs over many bytes
// at once: a HEX file has one line end in some 44 bytes, and a count byte by byte cost more
// than reading the records (a whole 64 KB image is some 180 KB of text).
uint64_t CountLineEnds(const uint8_t* from, const uint8_t* to) {
  uint64_t count = 0;
  for (const void* at; from < to && (at = std::memchr(from, '\n', static_cast<size_t>(to - from))) != nullptr;) {
    ++count;
    from = static_cast<const uint8_t*>(at) + 1;
  }
  return count;
}

}  // namespace

long LineCountingSource::ReadBlock(std::span<uint8_t> buffer) {
  // Only a fault's line is asked for, and it lies in the block in hand: the line ends of the
  // blocks before are counted as they go, each while the caller's buffer still holds it,
  // before the source fills the buffer again.
  const uint64_t lineEnds = CountLineEnds(last_.data(), last_.data() + last_.size());
  const long got = source_.ReadBlock(buffer);
  if (got > 0) {
    linesBeforeLast_ += lineEnds;
    lastOffset_ += last_.size();
    last_ = buffer.first(static_cast<size_t>(got));
  }
  return got;
}

uint64_t LineCountingSource::LineAt(uint64_t offset) const {
  if (last_.empty()) return 1 + linesBeforeLast_;
  const auto into =
      static_cast<long>(std::min<uint64_t>(offset > lastOffset_ ? offset - lastOffset_ : 0, last_.size() - 1));
  return 1 + linesBeforeLast_ + CountLineEnds(last_.data(), last_.data() + into);
}

}  // namespace vortan
