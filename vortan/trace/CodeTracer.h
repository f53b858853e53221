#pragma once
// Separates code from data in an image of code memory by following the flow of the
// instructions from the reset vector, the interrupt vectors that hold code and the entry
// points a user names. Pure: it takes the bytes and which of them were loaded, and returns
// for every address what it is.
#include <bitset>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vortan::trace {

// The interrupt vectors of the 8051 family after the reset vector 0000h (002Bh: the third
// timer), as offsets from where the vectors lie.
inline constexpr uint16_t kInterruptVectors[] = {0x0003, 0x000B, 0x0013, 0x001B, 0x0023, 0x002B};

struct CodeImage {
  std::span<const uint8_t, 65536> bytes;
  const std::bitset<65536>& loaded;
};

enum class ByteRole : uint8_t { kData, kOpcode, kOperand };

struct TraceResult {
  std::vector<ByteRole> roles = std::vector<ByteRole>(65536, ByteRole::kData);
  std::vector<bool> targets = std::vector<bool>(65536, false);  // jumped to or called
  // Overlapping decodes and branches into memory that was not loaded, one text each.
  std::vector<std::string> notes;
};

// Traces from the reset vector 0000h, from every interrupt vector whose code can be followed
// without running into a fault, and from `entries`. When 0000h was not loaded, the vectors
// are taken to lie at the lowest loaded address.
TraceResult TraceCode(const CodeImage& image, std::span<const uint16_t> entries);

}  // namespace vortan::trace
