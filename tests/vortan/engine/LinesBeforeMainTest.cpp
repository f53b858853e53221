// A line formatted by a static initialiser of another file, which runs before main in an
// order nobody chooses: the opcode templates it needs are constants, there from the start.
#include <gtest/gtest.h>

#include <string>

#include "vortan/engine/Disassembler.h"

namespace vortan {
namespace {

const std::string kLinesBeforeMain[] = {
    FormatInstruction(0x0000, 0x02, 0x12, 0x34, {}).text,
    FormatInstruction(0x1000, 0x00, 0x00, 0x00, {}).text,
    FormatInstruction(0x0100, 0xB4, 0x41, 0xFD, {}).text,
};

TEST(LinesBeforeMain, AreTheLinesFormattedLater) {
  EXPECT_EQ(kLinesBeforeMain[0], "0000 : 02 12 34    LJMP     1234H");
  EXPECT_EQ(kLinesBeforeMain[1], "1000 : 00          NOP      ");
  EXPECT_EQ(kLinesBeforeMain[2], "0100 : B4 41 FD    CJNE     A,#41H,0100H");
  EXPECT_EQ(kLinesBeforeMain[0], FormatInstruction(0x0000, 0x02, 0x12, 0x34, {}).text);
}

}  // namespace
}  // namespace vortan
