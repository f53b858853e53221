// The storm's model of an edit and of a saved HEX file (KeyStormModel.h): it holds the
// workbench to what the golden lines and the 8051's rules say, not to what the workbench's
// own assembler and writers say.
#include "tests/vortan/app/KeyStormModel.h"

#include <gtest/gtest.h>

#include "tests/vortan/engine/GoldenLines.h"
#include "vortan/engine/Assembler.h"

namespace vortan::storm {
namespace {

using Outcome = ModelledLine::Outcome;

TEST(KeyStormModel, GoldenLinesMovedToTheRowsAddress) {
  const struct {
    const char* text;
    uint16_t address;
    Outcome outcome;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"MOV A,#12H", 0x0000, Outcome::kBytes, {0x74, 0x12}},
      {"MOV A,#12H", 0xFFFE, Outcome::kBytes, {0x74, 0x12}},
      // Past the end of code memory: the bytes would land on the reset vector.
      {"MOV A,#12H", 0xFFFF, Outcome::kRefused, {}},
      {"LJMP 0000H", 0xFFFE, Outcome::kRefused, {}},
      {"LJMP 0000H", 0xFFFD, Outcome::kBytes, {0x02, 0x00, 0x00}},
      // Displacements from the row's address.
      {"SJMP 1000H", 0x0FF0, Outcome::kBytes, {0x80, 0x0E}},
      {"SJMP 1000H", 0x107E, Outcome::kBytes, {0x80, 0x80}},
      {"SJMP 1000H", 0x107F, Outcome::kRefused, {}},
      {"SJMP 1000H", 0x0F7F, Outcome::kBytes, {0x80, 0x7F}},
      {"SJMP 1000H", 0x0F7E, Outcome::kRefused, {}},
      {"JB 20H,1234H", 0x1200, Outcome::kBytes, {0x20, 0x20, 0x31}},
      {"DJNZ R2,0F82H", 0x0F80, Outcome::kBytes, {0xDA, 0x00}},
      // Within the 2 KB page of the next instruction only.
      {"AJMP 1234H", 0x1700, Outcome::kBytes, {0x41, 0x34}},
      {"ACALL 1234H", 0x17FE, Outcome::kRefused, {}},
      {"ACALL 1234H", 0x0FFE, Outcome::kBytes, {0x51, 0x34}},
      // Lines no assembler takes, and one the model does not follow.
      {"MOV A,#256", 0x0000, Outcome::kRefused, {}},
      {"INVAL", 0x0000, Outcome::kRefused, {}},
      {"LCALL 65535", 0x0000, Outcome::kUnknown, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.address));
    const ModelledLine line = ModelAssembledLine(c.text, c.address);
    EXPECT_EQ(line.outcome, c.outcome);
    EXPECT_EQ(line.bytes, c.bytes);
  }
}

// An instruction that wrapped round the end of code memory onto its start is caught, for a
// line the model knows and for one it does not.
TEST(KeyStormModel, WrappedInstructionIsNotAccepted) {
  Image before{};
  Image wrapped = before;
  wrapped[0xFFFE] = 0x02;
  wrapped[0xFFFF] = 0x12;
  wrapped[0x0000] = 0x34;
  EXPECT_EQ(ImageAfterLine(before, wrapped, "LJMP 0000H", 0xFFFE), before);
  EXPECT_NE(ImageAfterLine(before, wrapped, "LCALL 1234H", 0xFFFE), wrapped);
  Image inPlace = before;
  inPlace[0x1000] = 0x12;
  inPlace[0x1001] = 0x12;
  inPlace[0x1002] = 0x34;
  EXPECT_EQ(ImageAfterLine(before, inPlace, "LCALL 1234H", 0x1000), inPlace);
}

// Where the model is sure and the instruction fits, the workbench's assembler agrees with it
// at every row address the storm may edit.
TEST(KeyStormModel, AssemblerAgreesWithTheMovedGoldenLines) {
  for (const test::GoldenLine& golden : test::kGoldenLines) {
    for (uint32_t address = 0; address <= 0xFFFF; address += 0x0FB) {
      const ModelledLine line = ModelAssembledLine(golden.text, static_cast<uint16_t>(address));
      if (line.outcome == Outcome::kUnknown || address + golden.bytes.size() - 1 > 0xFFFF) continue;
      const AssembledInstruction result = AssembleLine(std::string(golden.text) + " ", {}, static_cast<uint16_t>(address));
      SCOPED_TRACE(std::string(golden.text) + " at " + std::to_string(address));
      ASSERT_EQ(result.valid, line.outcome == Outcome::kBytes);
      if (result.valid) {
        EXPECT_EQ(std::vector<uint8_t>(result.bytes.begin(), result.bytes.begin() + result.length), line.bytes);
      }
    }
  }
}

TEST(KeyStormModel, HexFileOfARange) {
  Image memory{};
  for (int i = 0; i < 16; ++i) memory[0x1000 + i] = static_cast<uint8_t>(i);
  EXPECT_EQ(ModelHexFile(memory, 0x1000, 0x100F), ":10100000000102030405060708090A0B0C0D0E0F68\r\n:00000001FF\r\n");
  memory[0xFFFF] = 0xA5;
  EXPECT_EQ(ModelHexFile(memory, 0xFFEF, 0xFFFF),
            ":10FFEF00" + std::string(32, '0') + "02\r\n:01FFFF00A55C\r\n:00000001FF\r\n");
}

}  // namespace
}  // namespace vortan::storm
