// The addresses a load stored to, as the ranges a batch listing covers one by one.
#include "vortan/objfile/LoadedAddresses.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace vortan {
namespace {

// Each row marks its loads on a fresh LoadedAddresses and compares the complete list: ascending
// ranges, with touching or overlapping marks merged. Marks past FFFFh go on at 0000h, which gives
// two ranges: 20h bytes from FFF0h cover FFF0h to FFFFh and 0000h to 000Fh.
TEST(LoadedAddresses, MarksBecomeRanges) {
  const struct {
    const char* name;
    // The count needs more than 32 bits, since 0x100000000 would otherwise be cut to 0.
    std::vector<std::pair<uint16_t, uint64_t>> marks;  // first address, count
    // Both ends are inclusive: 3 bytes from 0000h are 0000h to 0002h.
    std::vector<AddressRange> ranges;
  } cases[] = {
      {"nothing", {}, {}},
      {"one byte", {{0x1234, 1}}, {{0x1234, 0x1234}}},
      {"two records end to end", {{0x0000, 16}, {0x0010, 16}}, {{0x0000, 0x001F}}},
      {"a gap", {{0x0000, 3}, {0x0030, 11}}, {{0x0000, 0x0002}, {0x0030, 0x003A}}},
      {"out of order and overlapping", {{0x0100, 0x100}, {0x0080, 0x100}, {0x0000, 1}},
       {{0x0000, 0x0000}, {0x0080, 0x01FF}}},
      {"across word edges", {{0x003F, 2}, {0x00BF, 0x42}}, {{0x003F, 0x0040}, {0x00BF, 0x0100}}},
      {"folded at FFFFh", {{0xFFF0, 0x20}}, {{0x0000, 0x000F}, {0xFFF0, 0xFFFF}}},
      {"all of code memory", {{0x8000, 0x10000}}, {{0x0000, 0xFFFF}}},
      {"more than all", {{0x0001, 0x100000000}}, {{0x0000, 0xFFFF}}},
      {"the last address", {{0xFFFF, 1}}, {{0xFFFF, 0xFFFF}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LoadedAddresses loaded;
    for (const auto& [first, count] : c.marks) loaded.Mark(first, count);
    EXPECT_EQ(loaded.Ranges(), c.ranges);
    EXPECT_EQ(loaded.Empty(), c.ranges.empty());
  }
}

}  // namespace
}  // namespace vortan
