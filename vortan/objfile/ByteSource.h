#pragma once
// Where the record reader gets its bytes from: an open file in the workbench, a memory
// buffer in tests. The reader asks for blocks and hands them out byte by byte itself.
#include <cstddef>
#include <cstdint>
#include <span>

namespace vortan {

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Fills up to `buffer.size()` bytes. Returns how many were read, 0 at the end of the
  // data, or -1 when the file system reports an error.
  virtual long ReadBlock(std::span<uint8_t> buffer) = 0;
};

// A source over bytes held in memory (the caller keeps them alive).
class MemoryByteSource : public ByteSource {
 public:
  explicit MemoryByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
  long ReadBlock(std::span<uint8_t> buffer) override;

 private:
  std::span<const uint8_t> bytes_;
  size_t offset_ = 0;
};

}  // namespace vortan
