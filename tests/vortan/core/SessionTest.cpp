#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"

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
  Code().MarkFilled(1 * 0x400, 1);
  ASSERT_TRUE(AllocateCodeMemory());
  ResetWorkbenchState();
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    ASSERT_EQ(GetCodeByte(static_cast<uint16_t>(address)), 0) << address;
  }
  for (bool flag : Code().Blocks()) EXPECT_FALSE(flag);
  EXPECT_EQ(BlockOfAddress(0x0400), 1);
  EXPECT_EQ(BlockOfAddress(0xFFFF), 63);
}

}  // namespace
}  // namespace vortan
