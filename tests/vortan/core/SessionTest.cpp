/*
 * Checks code memory at its ends, across its middle and after a second allocation, then what
 * separate sessions hold apart and what a reset leaves alone. Each test builds its own Session and
 * allocates its code memory before the first store, so no test depends on another.
 */
#include "vortan/core/Session.h"
#include "vortan/core/CodeMemory.h"

#include <gtest/gtest.h>

#include <span>

namespace vortan {
namespace {

TEST(CodeMemory, HalvesMeetBetween7FFFAnd8000) {
  Session session;
  ASSERT_TRUE(session.code.Allocate());
  // Four different values, so a store that landed in the wrong half or wrapped to the wrong end
  // would show up as another address's byte.
  session.code.StoreByte(0x7FFF, 0x11);
  session.code.StoreByte(0x8000, 0x22);
  session.code.StoreByte(0xFFFF, 0x33);
  session.code.StoreByte(0x0000, 0x44);
  EXPECT_EQ(session.code.Byte(0x7FFF), 0x11);
  EXPECT_EQ(session.code.Byte(0x8000), 0x22);
  EXPECT_EQ(session.code.Byte(0xFFFF), 0x33);
  EXPECT_EQ(session.code.Byte(0x0000), 0x44);
  EXPECT_EQ(session.code.Byte(0x7FFE), 0x00);
}

// A load of one byte at `address`, which marks its block as filled.
void LoadByte(CodeMemory& code, uint16_t address, uint8_t value) {
  LoadGroup load = code.BeginLoad("byte");
  load.Store(address, std::span(&value, 1));
  load.MarkFilled(address, 1);
  // Without the commit the group would put the byte and the flag back when it goes out of scope.
  load.Commit();
}

TEST(CodeMemory, AllocationClearsEveryByteAndEveryFlag) {
  Session session;
  ASSERT_TRUE(session.code.Allocate());
  // Two kinds of leftover for the second allocation to clear: a plain store, and a load that also
  // sets the flag of block 1.
  session.code.StoreByte(0x1234, 0xAA);
  LoadByte(session.code, 0x0400, 0xBB);
  ASSERT_TRUE(session.code.Allocate());
  // The counter is wider than an address: a 16-bit one would wrap from FFFFh to 0 and the loop
  // would never end.
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    ASSERT_EQ(session.code.Byte(static_cast<uint16_t>(address)), 0) << address;
  }
  for (bool flag : session.code.Blocks()) EXPECT_FALSE(flag);
  // Blocks are 400h bytes long, so 0400h is the first address of block 1 and FFFFh / 400h gives
  // 63, the last.
  EXPECT_EQ(BlockOfAddress(0x0400), 1);
  EXPECT_EQ(BlockOfAddress(0xFFFF), 63);
}

TEST(Session, TwoSessionsShareNothing) {
  Session first, second;
  ASSERT_TRUE(first.code.Allocate());
  ASSERT_TRUE(second.code.Allocate());
  first.code.StoreByte(0x0100, 0x5A);
  first.optionSymbols = false;
  first.logFileName = "FIRST.LOG";
  EXPECT_EQ(second.code.Byte(0x0100), 0x00);
  EXPECT_FALSE(second.code.HasUnsavedChanges());
  EXPECT_TRUE(second.optionSymbols);
  EXPECT_EQ(second.logFileName, "VORTAN.LOG");
}

TEST(Session, ResetKeepsCodeMemoryTheSymbolTablesAndTheSelection) {
  Session session;
  ASSERT_TRUE(session.code.Allocate());
  LoadByte(session.code, 0x0000, 0x12);
  session.symbols.mcus.push_back({"C501", 1});
  session.currentMcu = 1;
  session.currentMcuMask = 1;
  // The log format and the file name are moved off their defaults, so the checks after the reset
  // can tell that it put them back.
  session.optionLogFormat = LogFormat::kAssembler;
  session.fileNameText = "prog.hex";
  session.Reset();
  EXPECT_EQ(session.code.Byte(0x0000), 0x12);
  EXPECT_TRUE(session.code.Blocks()[0]) << "the flags belong to code memory and its journal";
  EXPECT_EQ(session.symbols.mcus.size(), 1u);
  EXPECT_EQ(session.currentMcuMask, 1);
  EXPECT_EQ(session.optionLogFormat, LogFormat::kListing);
  EXPECT_EQ(session.fileNameText, "");
}

}  // namespace
}  // namespace vortan
