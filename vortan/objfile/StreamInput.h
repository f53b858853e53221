#pragma once
// An input read as it comes, without its size: standard input, a pipe, a device. Only the
// block in hand is kept, so memory stays small however long the input runs.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "vortan/objfile/ByteSource.h"

namespace vortan {

class StreamInput : public ByteSource {
 public:
  explicit StreamInput(int fd) : fd_(fd) {}

  // The first byte that is no blank (space, tab, line end), looked for in at most `limit`
  // bytes; none when the input ends or `limit` is reached first. The bytes looked at are
  // delivered by ReadBlock as if they had not been read.
  std::optional<uint8_t> FirstNonBlank(size_t limit);

  long ReadBlock(std::span<uint8_t> buffer) override;

 private:
  long ReadFromDescriptor(std::span<uint8_t> buffer);
  int fd_;
  std::vector<uint8_t> ahead_;  // read by FirstNonBlank, not yet delivered
};

// Delivers at most `limit` bytes of `source`; afterwards it can tell whether more was there.
class LimitedByteSource : public ByteSource {
 public:
  LimitedByteSource(ByteSource& source, uint64_t limit) : source_(source), left_(limit) {}
  long ReadBlock(std::span<uint8_t> buffer) override;
  // True when the source had a byte beyond the limit (reads one to learn it).
  bool CutOff();

 private:
  ByteSource& source_;
  uint64_t left_;
};

}  // namespace vortan
