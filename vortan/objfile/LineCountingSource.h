#pragma once
// A source that counts the line ends of what passes through it, so that a fault of a text
// file can be named by its line, as a person finds it in an editor. The line of a byte can
// be told for the block last delivered, which is looked at where it was delivered: the
// caller's buffer must hold it until the caller asks for the next block (the record reader
// reads every block into its one buffer). A copy of each block cost as much as counting its
// lines.
#include <cstdint>
#include <span>

#include "vortan/objfile/ByteSource.h"

namespace vortan {

class LineCountingSource : public ByteSource {
 public:
  explicit LineCountingSource(ByteSource& source) : source_(source) {}

  long ReadBlock(std::span<uint8_t> buffer) override;

  // The line (from 1) of the byte at `offset` (from 0), for an offset in the last block
  // delivered, while the buffer it was delivered into still holds it; an offset beyond it
  // gives the line of the last byte.
  uint64_t LineAt(uint64_t offset) const;

 private:
  ByteSource& source_;
  // The last block delivered (in the caller's buffer), where it starts and the line ends
  // before it.
  std::span<const uint8_t> last_;
  uint64_t lastOffset_ = 0;
  uint64_t linesBeforeLast_ = 0;
};

}  // namespace vortan
