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

// The file as the reader's source delivers it: in pieces of any size, and now and then a file
// that lost its tail after its size was taken, or whose reading fails part-way.
class CheckedSource : public ByteSource {
 public:
  CheckedSource(std::span<const uint8_t> bytes, size_t piece, size_t available, long failure)
      : bytes_(bytes), piece_(piece), available_(available), failure_(failure) {}
  long ReadBlock(std::span<uint8_t> buffer) override {
    FUZZ_CHECK(offset_ < bytes_.size(), "the reader asked its source for bytes past the end of the file");
    FUZZ_CHECK(!failed_, "the reader asked its source again after it had failed");
    if (offset_ >= available_) {
      failed_ = true;
      return failure_;
    }
    const size_t count = std::min({buffer.size(), piece_, available_ - offset_});
    std::memcpy(buffer.data(), bytes_.data() + offset_, count);
    offset_ += count;
    return static_cast<long>(count);
  }
  bool Failed() const { return failed_; }

 private:
  std::span<const uint8_t> bytes_;
  size_t piece_;
  size_t available_;
  long failure_;  // what a read at `available_` returns: 0 (the file is shorter) or -1 (an error)
  size_t offset_ = 0;
  bool failed_ = false;
};

struct ReadOutcome {
  std::vector<Delivered> results;
  bool sourceFailed = false;  // then the last result is StatusReadError
};

// Reads `file` in `format` until a call returns anything but StatusData. The reader is one
// object for all inputs, as in the workbench, so every file also tests that ResetReader
// leaves nothing of the one before.
inline ReadOutcome ReadWholeFile(char format, std::span<const uint8_t> file) {
  static ObjectRecordReader reader;
  // Chosen by the content: pieces of 1 to 509 bytes or the whole file at once, so that the
  // reader's refills fall at every place of a record; for one file in eight the source gives
  // out early.
  uint32_t hash = 2166136261u;
  for (uint8_t byte : file) hash = (hash ^ byte) * 16777619u;
  const size_t piece = (hash & 1) != 0 ? file.size() + 1 : 1 + (hash >> 8) % 509;
  const bool shortened = (hash & 0x0E) == 0 && !file.empty();
  const size_t available = shortened ? (hash >> 8) % file.size() : file.size();
  CheckedSource source(file, piece, available, (hash & 0x10) != 0 ? -1 : 0);

  reader.fileFormat = FileFormatOf(format);
  reader.fileSize = static_cast<uint32_t>(file.size());
  reader.ResetReader(source);
  ReadOutcome outcome;
  // Every call consumes at least one byte of the file or ends it; more calls mean a loop.
  for (size_t call = 0; call <= file.size() + 2; ++call) {
    reader.ReadNextRecord();
    const ReadRecord& record = reader.record;
    const uint8_t status = record.status;
    FUZZ_CHECK(status == StatusEnd || status == StatusData || status == StatusBadFormat ||
                   status == StatusBadChecksum || status == StatusReadError,
               "a status that is none of end, data, format, checksum and read error");
    FUZZ_CHECK((status == StatusReadError) == source.Failed(),
               "a read error reported without a failed read, or a failed read not reported");
    FUZZ_CHECK(record.byteCount <= kRecordCapacity, "more bytes than a record holds");
    FUZZ_CHECK(status == StatusData || status == StatusEnd || record.byteCount == 0,
               "an error status that brings bytes to store");
    outcome.results.push_back({status, record.loadAddress,
                               std::vector<uint8_t>(record.dataBytes.begin(), record.dataBytes.begin() + record.byteCount)});
    if (status != StatusData) {
      outcome.sourceFailed = source.Failed();
      return outcome;
    }
  }
  FUZZ_CHECK(false, "the reader never came to an end of the file");
  return outcome;
}

// The reader's results against a model's for the whole file: all equal, or, when the source
// failed, equal up to the read error that ends them.
inline void CompareWithModel(const ReadOutcome& read, const std::vector<Delivered>& expected) {
  const size_t agreeing = read.sourceFailed ? read.results.size() - 1 : read.results.size();
  FUZZ_CHECK(read.sourceFailed ? expected.size() >= agreeing : expected.size() == agreeing,
             "the reader and the model see a different number of records");
  for (size_t i = 0; i < agreeing; ++i) {
    FUZZ_CHECK(read.results[i] == expected[i], "a record differs from the model's in status, address or bytes");
  }
}

}  // namespace vortan::fuzz
