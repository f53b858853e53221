// The record reader on binary files. The input is the file. Besides the checks of every
// result (RecordReaderHarness.h): full records of 256 bytes and then one end with the rest,
// each at the file offset of its first byte, together exactly the bytes of the file (or of
// its start, when the source fails).
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/vortan/FuzzCheck.h"
#include "fuzz/vortan/RecordReaderHarness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vortan::fuzz;
  const std::span<const uint8_t> file(data, size);
  const ReadOutcome outcome = ReadWholeFile('B', file);
  const std::vector<Delivered>& read = outcome.results;
  // A source that failed ends the records early with the read error.
  const size_t records = outcome.sourceFailed ? read.size() - 1 : read.size();
  FUZZ_CHECK(outcome.sourceFailed ? records <= size / 256 + 1 : records == size / 256 + 1,
             "not one record per 256 bytes and one end");
  std::vector<uint8_t> joined;
  for (size_t i = 0; i < records; ++i) {
    const Delivered& record = read[i];
    const bool last = i + 1 == size / 256 + 1;
    FUZZ_CHECK(record.status == (last ? vortan::StatusEnd : vortan::StatusData), "a binary file gave an error");
    FUZZ_CHECK(last || record.bytes.size() == 256, "a record before the end that is not full");
    FUZZ_CHECK(record.bytes.empty() || record.loadAddress == joined.size(), "a record not at its file offset");
    joined.insert(joined.end(), record.bytes.begin(), record.bytes.end());
  }
  FUZZ_CHECK(std::equal(joined.begin(), joined.end(), file.begin()) &&
                 (outcome.sourceFailed || joined.size() == size),
             "the records are not the file's bytes");
  return 0;
}
