#pragma once
// A value for every address of code memory, kept in pages of 4096 that are made when first
// written: what a trace keeps per address (the edges of its flow, DPTR where an instruction
// was first reached, the calls that wait for a routine) is there for a part of the 64 KB
// only, and one block of 256 KB made and freed for every trace costs more in page faults
// than the trace itself.
#include <array>
#include <cstdint>
#include <memory>

namespace vortan::trace {

template <typename T, T kDefault>
class AddressTable {
 public:
  T Get(uint16_t address) const {
    const std::unique_ptr<Page>& page = pages_[address >> kPageBits];
    return page ? (*page)[address & kPageMask] : kDefault;
  }
  void Set(uint16_t address, T value) { At(address) = value; }
  // The value of `address` to change in place.
  T& At(uint16_t address) {
    std::unique_ptr<Page>& page = pages_[address >> kPageBits];
    if (!page) {
      page = std::make_unique_for_overwrite<Page>();
      page->fill(kDefault);
    }
    return (*page)[address & kPageMask];
  }

 private:
  static constexpr int kPageBits = 12;
  static constexpr uint16_t kPageMask = (1u << kPageBits) - 1;
  using Page = std::array<T, 1u << kPageBits>;
  std::array<std::unique_ptr<Page>, (65536 >> kPageBits)> pages_;
};

}  // namespace vortan::trace
