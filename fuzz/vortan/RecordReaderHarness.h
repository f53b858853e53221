#pragma once
// What the three record reader targets share: a source that hands out the input in uneven
// pieces and treats a request past its end as a fault, and the loop that reads a file to
// its last record while checking what every result must hold.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <vector>

#include "fuzz/vortan/FuzzCheck.h"
#include "vortan/objfile/ObjectRecordReader.h"

namespace vortan::fuzz {

// One result of ReadNextRecord, with the bytes that are to be stored.
struct Delivered {
  uint8_t status = 0;
  uint32_t loadAddress = 0;  // only meaningful when there are bytes
  std::vector<uint8_t> bytes;
  bool operator==(const Delivered& other) const {
    return status == other.status && bytes == other.bytes &&
           (bytes.empty() || loadAddress == other.loadAddress);
  }
};

class CheckedSource : public ByteSource {
 public:
  CheckedSource(std::span<const uint8_t> bytes, size_t piece) : bytes_(bytes), piece_(piece) {}
  long ReadBlock(std::span<uint8_t> buffer) override {
    FUZZ_CHECK(offset_ < bytes_.size(), "the reader asked its source for bytes past the end of the file");
    const size_t count = std::min({buffer.size(), piece_, bytes_.size() - offset_});
    std::memcpy(buffer.data(), bytes_.data() + offset_, count);
    offset_ += count;
    return static_cast<long>(count);
  }

 private:
  std::span<const uint8_t> bytes_;
  size_t piece_;
  size_t offset_ = 0;
};

// Reads `file` in `format` until a call returns anything but StatusData. The reader is one
// object for all inputs, as in the workbench, so every file also tests that ResetReader
// leaves nothing of the one before.
inline std::vector<Delivered> ReadWholeFile(char format, std::span<const uint8_t> file) {
  static ObjectRecordReader reader;
  // Pieces of 1 to 509 bytes or the whole file at once, chosen by the content, so that the
  // reader's refills fall at every place of a record.
  uint32_t hash = 2166136261u;
  for (uint8_t byte : file) hash = (hash ^ byte) * 16777619u;
  const size_t piece = (hash & 1) != 0 ? file.size() + 1 : 1 + (hash >> 1) % 509;
  CheckedSource source(file, piece);

  reader.fileFormat = format;
  reader.fileSize = static_cast<uint32_t>(file.size());
  reader.ResetReader(source);
  std::vector<Delivered> results;
  // Every call consumes at least one byte of the file or ends it; more calls mean a loop.
  for (size_t call = 0; call <= file.size() + 2; ++call) {
    reader.ReadNextRecord();
    const ReadRecord& record = reader.record;
    const uint8_t status = record.status;
    FUZZ_CHECK(status == StatusEnd || status == StatusData || status == StatusBadFormat ||
                   status == StatusBadChecksum,
               "a status that is none of end, data, format error and checksum error");
    FUZZ_CHECK(record.byteCount <= kRecordCapacity, "more bytes than a record holds");
    FUZZ_CHECK(status == StatusData || status == StatusEnd || record.byteCount == 0,
               "an error status that brings bytes to store");
    Delivered delivered{status, record.loadAddress,
                        std::vector<uint8_t>(record.dataBytes.begin(), record.dataBytes.begin() + record.byteCount)};
    results.push_back(std::move(delivered));
    if (status != StatusData) return results;
  }
  FUZZ_CHECK(false, "the reader never came to an end of the file");
  return results;
}

}  // namespace vortan::fuzz
