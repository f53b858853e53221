#pragma once
// A source that counts the line ends of what passes through it, so that a fault of a text
// file can be named by its line, as a person finds it in an editor. Only the block last
// delivered is kept: the line of a byte in it can be told.
#include <cstdint>
#include <span>
#include <vector>

#include "vortan/objfile/ByteSource.h"

namespace vortan {

class LineCountingSource : public ByteSource {
 public:
  explicit LineCountingSource(ByteSource& source) : source_(source) {}

  long ReadBlock(std::span<uint8_t> buffer) override;

  // The line (from 1) of the byte at `offset` (from 0), for an offset in the last block
  // delivered; an offset beyond it gives the line of the last byte.
  uint64_t LineAt(uint64_t offset) const;

 private:
  ByteSource& source_;
  // The last block delivered, where it starts and the line ends before it.
  std::vector<uint8_t> last_;
  uint64_t lastOffset_ = 0;
  uint64_t linesBeforeLast_ = 0;
};

}  // namespace vortan
