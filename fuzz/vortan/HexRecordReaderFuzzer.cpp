// The record reader on Intel HEX files. The input is the file. Besides the checks of every
// result (RecordReaderHarness.h), each result must be the one of a slow model that has the
// whole file at hand and takes every field by its index.
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/vortan/FuzzCheck.h"
#include "fuzz/vortan/RecordReaderHarness.h"

namespace vortan::fuzz {
namespace {

class HexModel {
 public:
  explicit HexModel(std::span<const uint8_t> file) : file_(file) {}

  std::vector<Delivered> Results() {
    std::vector<Delivered> results;
    const size_t size = file_.size();
    size_t next = 0;         // where the search for the next ':' begins
    uint32_t base = 0;       // segment x 16 of the last type 02 record
    for (;;) {
      size_t colon = next;
      while (colon < size && file_[colon] != ':') ++colon;
      // No ':' at all, or only as the last byte of the file.
      if (colon + 1 >= size) return Finish(results, StatusBadFormat);

      const size_t head = colon + 1;  // LL AAAA TT
      bool bad = false;
      const uint8_t length = Byte(head, bad);
      const uint8_t addressHigh = Byte(head + 2, bad);
      const uint8_t addressLow = Byte(head + 4, bad);
      const uint8_t type = Byte(head + 6, bad);
      if (bad) return Finish(results, StatusBadFormat);
      unsigned sum = length + addressHigh + addressLow + type;
      const size_t body = head + 8;

      if (type == 0x00) {
        std::vector<uint8_t> data;
        for (size_t i = 0; i < length; ++i) data.push_back(Byte(body + 2 * i, bad));
        for (uint8_t value : data) sum += value;
        sum += Byte(body + 2 * length, bad);
        const size_t end = body + 2 * length + 2;
        if (end > size) return Finish(results, StatusBadFormat);
        if ((sum & 0xFF) != 0) return Finish(results, StatusBadChecksum);
        results.push_back({StatusData, base + ((addressHigh << 8) | addressLow), data});
        next = end;
      } else if (type == 0x02) {
        // Two data bytes whatever LL says.
        const uint8_t segmentHigh = Byte(body, bad);
        const uint8_t segmentLow = Byte(body + 2, bad);
        sum += segmentHigh + segmentLow + Byte(body + 4, bad);
        const size_t end = body + 6;
        if (end > size) return Finish(results, StatusBadFormat);
        if ((sum & 0xFF) != 0) return Finish(results, StatusBadChecksum);
        base = static_cast<uint32_t>((segmentHigh << 8) | segmentLow) * 16;
        results.push_back({StatusData, 0, {}});
        next = end;
      } else if (type == 0x01) {
        for (size_t i = 0; i <= length; ++i) sum += Byte(body + 2 * i, bad);
        const size_t end = body + 2 * (length + 1);
        if (end > size) return Finish(results, StatusBadFormat);
        return Finish(results, (sum & 0xFF) != 0 ? StatusBadChecksum : StatusEnd);
      } else {
        next = body;  // passed over up to the next ':'
      }
    }
  }

 private:
  static std::vector<Delivered>& Finish(std::vector<Delivered>& results, uint8_t status) {
    results.push_back({status, 0, {}});
    return results;
  }
  // A character of the file; past its end the end-of-text mark.
  uint8_t At(size_t index) const { return index < file_.size() ? file_[index] : 0x1A; }
  static int Digit(uint8_t ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    return -1;
  }
  // The byte written by the two characters at `index`. A character that is no digit counts
  // as FFh, so a bad first digit gives F0h OR the second and a bad second one FFh.
  uint8_t Byte(size_t index, bool& bad) const {
    const int high = Digit(At(index));
    const int low = Digit(At(index + 1));
    if (high < 0 || low < 0) bad = true;
    return static_cast<uint8_t>(((high < 0 ? 0xFF : high) << 4) | (low < 0 ? 0xFF : low));
  }

  std::span<const uint8_t> file_;
};

}  // namespace
}  // namespace vortan::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vortan::fuzz;
  const std::span<const uint8_t> file(data, size);
  CompareWithModel(ReadWholeFile('H', file), HexModel(file).Results());
  return 0;
}
