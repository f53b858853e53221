#include "vortan/objfile/LoadedAddresses.h"

#include <algorithm>

namespace vortan {

void LoadedAddresses::Mark(uint16_t first, uint64_t count) {
  // More than 64 KB covers everything whatever the start.
  if (count >= 0x10000) count = 0x10000;
  uint32_t start = first;
  while (count > 0) {
    const uint32_t run = static_cast<uint32_t>(std::min<uint64_t>(count, 0x10000 - start));
    MarkRun(start, start + run - 1);
    count -= run;
    start = 0;
  }
}

void LoadedAddresses::MarkRun(uint32_t first, uint32_t last) {
  // The bits from `first` on in its word and up to `last` in its word; the words between
  // are whole. A record of 16 bytes sets part of one word.
  const uint32_t firstWord = first / 64, lastWord = last / 64;
  const uint64_t from = ~uint64_t{0} << (first % 64);
  const uint64_t upTo = ~uint64_t{0} >> (63 - last % 64);
  if (firstWord == lastWord) {
    words_[firstWord] |= from & upTo;
    return;
  }
  words_[firstWord] |= from;
  for (uint32_t word = firstWord + 1; word < lastWord; ++word) words_[word] = ~uint64_t{0};
  words_[lastWord] |= upTo;
}

bool LoadedAddresses::Empty() const {
  return std::all_of(words_.begin(), words_.end(), [](uint64_t word) { return word == 0; });
}

std::vector<AddressRange> LoadedAddresses::Ranges() const {
  constexpr uint64_t kFull = ~uint64_t{0};
  const auto isSet = [this](uint32_t address) { return (words_[address / 64] >> (address % 64) & 1) != 0; };
  // Whole empty or whole full words are passed at once.
  const auto step = [this](uint32_t address, uint64_t whole) {
    return address % 64 == 0 && words_[address / 64] == whole ? 64u : 1u;
  };
  std::vector<AddressRange> ranges;
  uint32_t address = 0;
  while (address < 0x10000) {
    if (!isSet(address)) {
      address += step(address, 0);
      continue;
    }
    const uint32_t first = address;
    while (address < 0x10000 && isSet(address)) address += step(address, kFull);
    ranges.push_back({static_cast<uint16_t>(first), static_cast<uint16_t>(address - 1)});
  }
  return ranges;
}

std::bitset<0x10000> LoadedAddresses::Bits() const {
  std::bitset<0x10000> bits;
  for (uint32_t word = 0; word < words_.size(); ++word) {
    if (words_[word] == 0) continue;
    for (uint32_t bit = 0; bit < 64; ++bit) {
      if ((words_[word] >> bit & 1) != 0) bits.set(word * 64 + bit);
    }
  }
  return bits;
}

}  // namespace vortan
