#include <gtest/gtest.h>

#include <string>

#include "EngineFixture.h"
#include "vortan/engine/Assembler.h"
#include "vortan/engine/Disassembler.h"

namespace vortan::test {
namespace {

// Operand bytes at the edges of their ranges and at the named addresses of the test symbols.
constexpr uint8_t kPatterns[] = {0x00, 0x30, 0x7F, 0x80, 0x81, 0x88, 0x99, 0xD7, 0xE0, 0xE7, 0xF0, 0xFF};
// Addresses at page ends and across the end of code memory.
constexpr uint16_t kAddresses[] = {0x0000, 0x07FD, 0x07FE, 0x1234, 0xF7FF, 0xFFFE, 0xFFFF};

// Disassembles every opcode but A5h with every pattern and assembles the editable text of the
// line back at the same address: it must give the same bytes.
void ExpectEveryInstructionRoundTrips(uint16_t mask) {
  int failures = 0;
  for (int opcode = 0; opcode < 256 && failures < 10; ++opcode) {
    if (opcode == 0xA5) continue;
    for (uint16_t address : kAddresses) {
      for (uint8_t b1 : kPatterns) {
        for (uint8_t b2 : kPatterns) {
          const auto b0 = static_cast<uint8_t>(opcode);
          const DisassembledInstruction line = FormatInstruction(address, b0, b1, b2, Names(mask));
          const AssembledInstruction back = AssembleLine(EditableText(line.text) + " ", Names(mask), address);
          const uint8_t expected[3] = {b0, b1, b2};
          bool same = back.valid && back.length == line.length;
          for (int i = 0; same && i < line.length; ++i) same = back.bytes[i] == expected[i];
          if (!same) {
            ADD_FAILURE() << "does not assemble back: \"" << line.text << "\"";
            ++failures;
          }
        }
      }
    }
  }
}

TEST_F(EngineTest, EveryInstructionAssemblesBackWithSymbolsOff) { ExpectEveryInstructionRoundTrips(0); }

TEST_F(EngineTest, EveryInstructionAssemblesBackWithNamedRegistersAndBits) {
  for (uint16_t mask : {kMaskC501, kMaskC515}) {
    UseSymbols(mask);
    ExpectEveryInstructionRoundTrips(mask);
  }
}

TEST_F(EngineTest, UndefinedOpcodeDoesNotAssembleBack) {
  const DisassembledInstruction line = FormatInstruction(0, 0xA5, 0x12, 0, {});
  EXPECT_FALSE(AssembleLine(EditableText(line.text) + " ", {}, 0).valid);
}

}  // namespace
}  // namespace vortan::test
