/*
 * Hands out a memory buffer block by block; offset_ never passes its end, so an exhausted source
 * keeps returning 0.
 */
#include "vortan/objfile/ByteSource.h"

#include <algorithm>
#include <cstring>

namespace vortan {

long MemoryByteSource::ReadBlock(std::span<uint8_t> buffer) {
  size_t count = std::min(buffer.size(), bytes_.size() - offset_);
  if (count > 0) std::memcpy(buffer.data(), bytes_.data() + offset_, count);
  offset_ += count;
  return static_cast<long>(count);
}

}  // namespace vortan
