#pragma once
// Separates code from data in an image of code memory by following the flow of the
// instructions from the reset vector, the interrupt vectors that hold code and the entry
// points a user names. Pure: it takes the bytes, which of them were loaded and what the user
// says about them, and returns for every address what it is (TraceResult.h).
#include <bitset>
#include <cstdint>
#include <span>
#include <vector>

#include "vortan/trace/TraceResult.h"

namespace vortan::trace {

// The interrupt vectors of the 8051 family after the reset vector 0000h (002Bh: the third
// timer), as offsets from where the vectors lie.
inline constexpr uint16_t kInterruptVectors[] = {0x0003, 0x000B, 0x0013, 0x001B, 0x0023, 0x002B};

struct CodeImage {
  std::span<const uint8_t, 65536> bytes;
  const std::bitset<65536>& loaded;
};

// What a user says about ranges of the image.
enum class RangeKind : uint8_t {
  kCode,   // code from its first address on: traced from there
  kData,   // bytes, never taken for code
  kText,   // a text, never taken for code
  kWords,  // 16-bit code addresses, high byte first: each traced
};

struct UserRange {
  uint16_t first;
  uint16_t last;  // included
  RangeKind kind;
};

struct TraceHints {
  std::vector<uint16_t> entries;
  std::vector<UserRange> ranges;
};

// Traces from the reset vector 0000h, from every interrupt vector whose code can be followed
// without running into a fault, from the entry points and from the user's ranges of code and
// of code addresses. When 0000h was not loaded, the vectors are taken to lie at the lowest
// loaded address.
TraceResult TraceCode(const CodeImage& image, const TraceHints& hints);

}  // namespace vortan::trace
