/*
 * Checks code memory over the full 16-bit address range, the blockFilled flags and the screen
 * layout at two heights. Memory and flags outlive a single test, so each memory test allocates
 * first, which also clears the bytes.
 */
#include "vortan/ui/Workbench.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

TEST(CodeMemory, HalvesMeetBetween7FFFAnd8000) {
  ASSERT_TRUE(AllocateCodeMemory());
  PutCodeByte(0x7FFF, 0x11);
  PutCodeByte(0x8000, 0x22);
  PutCodeByte(0xFFFF, 0x33);
  PutCodeByte(0x0000, 0x44);
  EXPECT_EQ(GetCodeByte(0x7FFF), 0x11);
  EXPECT_EQ(GetCodeByte(0x8000), 0x22);
  EXPECT_EQ(GetCodeByte(0xFFFF), 0x33);
  EXPECT_EQ(GetCodeByte(0x0000), 0x44);
  EXPECT_EQ(GetCodeByte(0x7FFE), 0x00);
}

TEST(CodeMemory, AllocationClearsEveryByteAndStateResetClearsEveryFlag) {
  ASSERT_TRUE(AllocateCodeMemory());
  PutCodeByte(0x1234, 0xAA);
  blockFilled[1] = true;
  ASSERT_TRUE(AllocateCodeMemory());
  // Called after the allocation; the flag set above must be clear once both have run.
  ResetWorkbenchState();
  // The counter is wider than an address: a 16-bit one would wrap from 0xFFFF to 0 and the loop
  // would not end.
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    ASSERT_EQ(GetCodeByte(static_cast<uint16_t>(address)), 0) << address;
  }
  for (bool flag : blockFilled) EXPECT_FALSE(flag);
  // Blocks are 0x400 bytes long, so 0xFFFF falls in block 63, the last.
  EXPECT_EQ(BlockOfAddress(0x0400), 1);
  EXPECT_EQ(BlockOfAddress(0xFFFF), 63);
}

TEST(ScreenLayoutTest, RegionsFollowTheScreenHeight) {
  ComputeScreenLayout(80, 25);
  EXPECT_EQ(ScreenLayout.workArea.top, 5);
  EXPECT_EQ(ScreenLayout.workArea.bottom, 22);
  EXPECT_EQ(ScreenLayout.workLines, 16);
  EXPECT_EQ(ScreenLayout.promptRow, 23);
  EXPECT_EQ(ScreenLayout.messageRow, 24);

  ComputeScreenLayout(80, 50);
  EXPECT_EQ(ScreenLayout.workArea.bottom, 47);
  EXPECT_EQ(ScreenLayout.workLines, 41);
  EXPECT_EQ(ScreenLayout.bottomPanel.top, 47);
  EXPECT_EQ(ScreenLayout.bottomPanel.bottom, 50);
}

}  // namespace
}  // namespace vortan
