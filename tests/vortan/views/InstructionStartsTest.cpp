// The list of instruction start addresses and the check of a first page against FFFFh.
#include "vortan/views/InstructionStarts.h"

#include <gtest/gtest.h>

#include "tests/vortan/WorkbenchFixture.h"

namespace vortan {
namespace {

using InstructionStartsTest = WorkbenchFixture;

TEST_F(InstructionStartsTest, EntriesFollowTheLengthsAndWrapAtFFFFh) {
  session.code.StoreByte(0xFFFC, 0x02);  // LJMP: 3 bytes, the next one starts at FFFFh
  session.code.StoreByte(0xFFFF, 0x74);  // MOV A,#data: 2 bytes, reaching 0000h
  InstructionStartList starts{};
  BuildInstructionStarts(session.code, starts, 0, 0xFFFB);
  EXPECT_EQ(starts[0], 0xFFFB);
  EXPECT_EQ(starts[1], 0xFFFC);
  EXPECT_EQ(starts[2], 0xFFFF);
  EXPECT_EQ(starts[3], 0x0001);
  EXPECT_EQ(starts[kLastInstructionStart], 0x0001 + kLastInstructionStart - 3);

  // Built again from entry 2 on: the entries before it stay.
  session.code.StoreByte(0xFFFF, 0x00);
  starts[0] = 0x1234;
  BuildInstructionStarts(session.code, starts, 2, 0xFFFF);
  EXPECT_EQ(starts[0], 0x1234);
  EXPECT_EQ(starts[3], 0x0000);
  EXPECT_EQ(starts[kLastInstructionStart], kLastInstructionStart - 3);
}

TEST_F(InstructionStartsTest, FirstPageMayEndAtFFFFhButNotRunPastIt) {
  EXPECT_TRUE(FirstPageFits(session.code, 0xFFF0, 16));
  EXPECT_FALSE(FirstPageFits(session.code, 0xFFF1, 16));
  EXPECT_TRUE(FirstPageFits(session.code, 0xFFD7, 41));
  EXPECT_FALSE(FirstPageFits(session.code, 0xFFD8, 41));
  EXPECT_TRUE(FirstPageFits(session.code, 0x0000, 16));
  // A 3-byte instruction whose last byte is FFFFh ends the page exactly there.
  session.code.StoreByte(0xFFFD, 0x02);
  EXPECT_TRUE(FirstPageFits(session.code, 0xFFFD, 1));
  session.code.StoreByte(0xFFFE, 0x02);
  EXPECT_FALSE(FirstPageFits(session.code, 0xFFFE, 1));
  EXPECT_EQ(AddressAfterInstructions(session.code, 0xFFFE, 1), 0x0001);
}

}  // namespace
}  // namespace vortan
