#pragma once
// Which addresses of code memory a load stored to, and the ranges they form.
#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "vortan/core/AddressRange.h"

namespace vortan {

class LoadedAddresses {
 public:
  // `count` addresses from `first` on, folded at FFFFh onto 0000h.
  void Mark(uint16_t first, uint64_t count);
  bool Empty() const;
  // The runs of stored addresses, lowest first, each as long as it goes.
  std::vector<AddressRange> Ranges() const;
  // One bit an address, for code that asks address by address (the tracer).
  std::bitset<0x10000> Bits() const;

 private:
  void MarkRun(uint32_t first, uint32_t last);
  std::array<uint64_t, 0x10000 / 64> words_{};
};

}  // namespace vortan
