// What a download sends: whole 1 KB blocks, those a load filled and those that hold a typed
// change, as HEX records in address order with one end record.
#include "vortan/download/DownloadImage.h"

#include <gtest/gtest.h>

#include <array>

#include "tests/vortan/download/HexImage.h"

namespace vortan {
namespace {

class DownloadImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(code.Allocate()); }
  void Load(uint16_t address, std::span<const uint8_t> bytes) {
    LoadGroup load = code.BeginLoad("test");
    load.Store(address, bytes);
    load.MarkFilled(address, static_cast<uint32_t>(bytes.size()));
    ASSERT_TRUE(load.Commit());
  }
  CodeMemory code;
};

TEST_F(DownloadImageTest, NothingLoadedGivesNothingToSend) {
  const DownloadImage image = BuildDownloadImage(code);
  EXPECT_TRUE(image.ranges.empty());
  EXPECT_EQ(image.bytes, 0u);
  EXPECT_EQ(image.hexText, "");
}

TEST_F(DownloadImageTest, FilledBlocksGoWholeAsRunsWithOneEndRecord) {
  const std::vector<uint8_t> low = testing::Pattern(0x500, 1);
  Load(0x0100, low);                          // blocks 0 and 1
  Load(0x1C00, std::vector<uint8_t>(4, 0));   // block 7: filled, though with 00h only
  const std::array<uint8_t, 2> top = {0x12, 0x34};
  Load(0xFFFE, top);                          // block 63, to FFFFh
  const DownloadImage image = BuildDownloadImage(code);
  const std::vector<AddressRange> expected = {{0x0000, 0x07FF}, {0x1C00, 0x1FFF}, {0xFC00, 0xFFFF}};
  EXPECT_EQ(image.ranges, expected);
  EXPECT_EQ(image.bytes, 4u * 1024);
  const std::map<uint16_t, uint8_t> sent = testing::BytesOfHex(image.hexText);
  EXPECT_EQ(sent.size(), 4u * 1024);
  for (const auto& [address, value] : sent) ASSERT_EQ(value, code.Byte(address)) << std::hex << address;
  EXPECT_TRUE(image.hexText.starts_with(":10000000"));
  EXPECT_TRUE(image.hexText.ends_with(":10FFF00000000000000000000000000000001234BB\r\n:00000001FF\r\n"));
  EXPECT_EQ(image.hexText.find(":00000001FF"), image.hexText.size() - 13);
}

TEST_F(DownloadImageTest, ABlockChangedByTypingGoesTooThoughNoLoadFilledIt) {
  Load(0x0000, testing::Pattern(0x10, 2));
  const std::array<uint8_t, 3> patch = {0x02, 0x00, 0x30};
  code.Store(0x8000, patch);  // typed in a view where nothing was loaded
  const DownloadImage image = BuildDownloadImage(code);
  const std::vector<AddressRange> expected = {{0x0000, 0x03FF}, {0x8000, 0x83FF}};
  EXPECT_EQ(image.ranges, expected);
  EXPECT_EQ(testing::BytesOfHex(image.hexText).at(0x8002), 0x30);
}

}  // namespace
}  // namespace vortan
