#include <gtest/gtest.h>

#include <string>

#include "vortan/engine/InstructionTable.h"

namespace vortan {
namespace {

using enum Mnemonic;

TEST(InstructionTable, EveryOpcodeHasALengthOfOneToThreeAndA5hHasTwo) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    const int length = InstructionLength(static_cast<uint8_t>(opcode));
    EXPECT_GE(length, 1) << std::hex << opcode;
    EXPECT_LE(length, 3) << std::hex << opcode;
  }
  EXPECT_EQ(InstructionLength(0xA5), 2);
  EXPECT_EQ(MnemonicText(EntryMnemonic(InstructionTable[0xA5])), "INVAL");
  EXPECT_EQ(EntryKind(InstructionTable[0xA5]), OperandKind::kNoOperand);
}

TEST(InstructionTable, RegisterFamiliesShareOneEntry) {
  EXPECT_EQ(InstructionTable[0x06], InstructionTable[0x07]);
  EXPECT_EQ(InstructionTable[0xE2], InstructionTable[0xE3]);
  for (int opcode = 0x08; opcode <= 0x0F; ++opcode) EXPECT_EQ(InstructionTable[opcode], InstructionTable[0x08]);
  for (int opcode = 0xB8; opcode <= 0xBF; ++opcode) EXPECT_EQ(InstructionTable[opcode], InstructionTable[0xB8]);
}

TEST(InstructionTable, NoEntryUsesOperandKind36) {
  for (uint16_t entry : InstructionTable) EXPECT_NE(static_cast<int>(EntryKind(entry)), 36);
}

TEST(InstructionTable, OpcodeOf40hUsesTheSecondJcSlot) {
  EXPECT_EQ(EntryMnemonic(InstructionTable[0x40]), kJcEntry);
  EXPECT_EQ(MnemonicText(kJcEntry), "JC");
}

TEST(FindMnemonic, ComparesWholeUpperCaseTexts) {
  struct Case {
    const char* word;
    std::optional<Mnemonic> expected;
  };
  const Case cases[] = {
      {"MOV", kMov},     {"MOVC", kMovc},   {"MOVX", kMovx}, {"JC", kJc},       {"INVAL", kInval},
      {"ACALL", kAcall}, {"XRL", kXrl},     {"mov", {}},     {"Mov", {}},       {"MO", {}},
      {"MOVCX", {}},     {"", {}},          {"CALL", {}},    {"MOV ", {}},      {"ACALLX", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(FindMnemonic(c.word), c.expected) << '"' << c.word << '"';
}

TEST(FindMnemonic, EveryStoredTextFindsItsFirstSlot) {
  for (int slot = 0; slot < kMnemonicCount; ++slot) {
    const std::string text(MnemonicTable[static_cast<size_t>(slot)].Text());
    const auto mnemonic = static_cast<Mnemonic>(slot);
    EXPECT_EQ(FindMnemonic(text), mnemonic == kJcEntry ? kJc : mnemonic) << text;
  }
}

TEST(OpcodesOfMnemonic, GroupsEveryOpcodeUnderItsMnemonicWithJcOnce) {
  int total = 0;
  for (int slot = 0; slot < kMnemonicCount; ++slot) {
    const auto mnemonic = static_cast<Mnemonic>(slot);
    if (mnemonic == kJcEntry) continue;  // the same group as kJc
    for (uint8_t opcode : OpcodesOfMnemonic(mnemonic)) {
      const Mnemonic owner = EntryMnemonic(InstructionTable[opcode]);
      EXPECT_EQ(owner == kJcEntry ? kJc : owner, mnemonic);
      ++total;
    }
  }
  EXPECT_EQ(total, 256);
  ASSERT_EQ(OpcodesOfMnemonic(kJc).size(), 1u);
  EXPECT_EQ(OpcodesOfMnemonic(kJc)[0], 0x40);
  EXPECT_EQ(OpcodesOfMnemonic(kJcEntry).size(), 1u);
}

}  // namespace
}  // namespace vortan
