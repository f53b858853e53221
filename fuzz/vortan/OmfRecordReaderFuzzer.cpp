// The record reader on OMF-51 object files. The input is the file. Besides the checks of
// every result (RecordReaderHarness.h), each result must be the one of a model that walks
// the whole file record by record and cuts each content record into chunks of 256 bytes.
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/vortan/FuzzCheck.h"
#include "fuzz/vortan/RecordReaderHarness.h"

namespace vortan::fuzz {
namespace {

constexpr uint8_t kContentRecord = 0x06;

class OmfModel {
 public:
  explicit OmfModel(std::span<const uint8_t> file) : file_(file) {}

  std::vector<Delivered> Results() {
    std::vector<Delivered> results;
    for (;;) {
      // Type and length; the head is read whether the file has it or not.
      sum_ = 0;
      const uint8_t type = Take();
      const uint8_t lengthLow = Take();
      uint16_t remaining = static_cast<uint16_t>(lengthLow | (Take() << 8));
      if (type == kContentRecord) {
        Take();  // segment id
        const uint8_t offsetLow = Take();
        uint32_t address = static_cast<uint32_t>(offsetLow | (Take() << 8));
        remaining = static_cast<uint16_t>(remaining - 3);
        for (;;) {
          const size_t count = std::min<size_t>({remaining, 256, Available()});
          std::vector<uint8_t> chunk(file_.begin() + static_cast<long>(consumed_),
                                     file_.begin() + static_cast<long>(consumed_ + count));
          for (size_t i = 0; i < count; ++i) Take();
          remaining = static_cast<uint16_t>(remaining - count);
          if (remaining == 0) {
            // The record is complete; its last byte is the checksum, no data.
            if ((sum_ & 0xFF) != 0) return Finish(results, StatusBadChecksum);
            if (!chunk.empty()) chunk.pop_back();
            results.push_back({StatusData, address, chunk});
            break;
          }
          if (count < 256) return Finish(results, StatusBadFormat);  // the file ended inside it
          results.push_back({StatusData, address, chunk});
          address += 256;
        }
        continue;
      }
      // Any other record is skipped.
      const size_t count = std::min<size_t>(remaining, Available());
      for (size_t i = 0; i < count; ++i) Take();
      remaining = static_cast<uint16_t>(remaining - count);
      if (consumed_ >= file_.size()) return Finish(results, remaining == 0 ? StatusEnd : StatusBadFormat);
      if ((sum_ & 0xFF) != 0) return Finish(results, StatusBadChecksum);
    }
  }

 private:
  static std::vector<Delivered>& Finish(std::vector<Delivered>& results, uint8_t status) {
    results.push_back({status, 0, {}});
    return results;
  }
  size_t Available() const { return consumed_ < file_.size() ? file_.size() - consumed_ : 0; }
  // The next byte, added to the record's sum; past the end the end-of-text mark.
  uint8_t Take() {
    const uint8_t byte = consumed_ < file_.size() ? file_[consumed_] : 0x1A;
    ++consumed_;
    sum_ += byte;
    return byte;
  }

  std::span<const uint8_t> file_;
  size_t consumed_ = 0;
  unsigned sum_ = 0;
};

}  // namespace
}  // namespace vortan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vortan::fuzz;
  const std::span<const uint8_t> file(data, size);
  CompareWithModel(ReadWholeFile('O', file), OmfModel(file).Results());
  return 0;
}
