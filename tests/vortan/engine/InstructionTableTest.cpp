/*
 * Checks the table of the 256 8051 opcodes, indexed by opcode, and the lookups between mnemonic
 * texts, mnemonics and opcodes. Expected flow and writes come from a second, hand-written table
 * grouped by family; the main test expands it to single opcodes and compares them with the
 * engine's rows. The JC mnemonic fills two slots, so the lookup tests map kJcEntry to kJc before
 * they compare. The tests share only constant tables and can run in any order.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "vortan/engine/InstructionTable.h"

namespace vortan {
namespace {

using enum Mnemonic;

TEST(InstructionTable, EveryOpcodeHasALengthOfOneToThreeAndA5hHasTwo) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would not end.
  for (int opcode = 0; opcode < 256; ++opcode) {
    const int length = InstructionLength(static_cast<uint8_t>(opcode));
    EXPECT_GE(length, 1) << std::hex << opcode;
    EXPECT_LE(length, 3) << std::hex << opcode;
  }
  // A5h takes two bytes though its row has no operand, so its length can't be derived from the
  // operand kind.
  EXPECT_EQ(InstructionLength(0xA5), 2);
  EXPECT_EQ(MnemonicText(InstructionTable[0xA5].mnemonic), "INVAL");
  EXPECT_EQ(InstructionTable[0xA5].kind, OperandKind::kNoOperand);
  EXPECT_EQ(InstructionTable[0xA5].flow, Flow::kUndefined);
}

// Whole rows are compared, so a row can't tell which register is meant. That number has to come
// from the opcode's low bits: 0Dh and 7 is 5, thus R5, and the lowest bit of E3h gives @R1.
TEST(InstructionTable, RegisterFamiliesShareOneEntry) {
  EXPECT_EQ(InstructionTable[0x06], InstructionTable[0x07]);
  EXPECT_EQ(InstructionTable[0xE2], InstructionTable[0xE3]);
  for (int opcode = 0x08; opcode <= 0x0F; ++opcode) EXPECT_EQ(InstructionTable[opcode], InstructionTable[0x08]);
  for (int opcode = 0xB8; opcode <= 0xBF; ++opcode) EXPECT_EQ(InstructionTable[opcode], InstructionTable[0xB8]);
}

TEST(InstructionTable, NoEntryUsesOperandKind36) {
  // The cast compares the raw number, so an entry is caught whichever enumerator has that value.
  for (const InstructionRow& row : InstructionTable) EXPECT_NE(static_cast<int>(row.kind), 36);
}

// A row's mnemonic compared with kJc alone misses opcode 40h; code that goes from rows to
// mnemonics has to treat both slots as one.
TEST(InstructionTable, OpcodeOf40hUsesTheSecondJcSlot) {
  EXPECT_EQ(InstructionTable[0x40].mnemonic, kJcEntry);
  EXPECT_EQ(MnemonicText(kJcEntry), "JC");
}

// The flow and the writes of every opcode, family by family as a data sheet groups them:
// the first opcode of the family, how many opcodes it has (spaced `step` apart), the flow,
// and what it writes.
struct FamilyRow {
  uint8_t first;
  int count;
  // 20h for AJMP and ACALL, whose top three opcode bits hold address bits (01h, 21h up to E1h);
  // 10h for JC, JNC, JZ and JNZ at 40h to 70h.
  int step;
  Flow flow;
  uint16_t writes;
};

// Being constexpr lets A | CY, which is an int, initialise a uint16_t field inside braces, where
// narrowing is allowed only for constants that fit.
constexpr uint16_t A = kWritesA, B = kWritesB, CY = kWritesCarry, DIR = kWritesDirect, BIT = kWritesBit,
                   RN = kWritesRn, RI = kWritesAtRi, DPTR = kWritesDptr, SP = kWritesStack, XRAM = kWritesExternal;

// Writes are known per opcode, not per operand: MOV to a direct byte is DIR even if that byte is
// the accumulator's address. Rows must not overlap: {0x85, 3, 1} ends at 87h because 88h starts
// the next family.
const FamilyRow kFamilies[] = {
    // Jumps, calls, returns.
    {0x01, 8, 0x20, Flow::kJump, 0},         {0x11, 8, 0x20, Flow::kCall, SP},       {0x02, 1, 1, Flow::kJump, 0},
    {0x12, 1, 1, Flow::kCall, SP},           {0x80, 1, 1, Flow::kJump, 0},           {0x22, 1, 1, Flow::kReturn, SP},
    {0x32, 1, 1, Flow::kReturn, SP},         {0x73, 1, 1, Flow::kComputed, 0},       {0xA5, 1, 1, Flow::kUndefined, 0},
    // Conditional branches: JBC clears its bit, DJNZ counts down, CJNE sets the carry.
    {0x10, 1, 1, Flow::kBranch, BIT},        {0x20, 1, 1, Flow::kBranch, 0},         {0x30, 1, 1, Flow::kBranch, 0},
    {0x40, 4, 0x10, Flow::kBranch, 0},       {0xB4, 12, 1, Flow::kBranch, CY},       {0xD5, 1, 1, Flow::kBranch, DIR},
    {0xD8, 8, 1, Flow::kBranch, RN},
    // Arithmetic on A.
    {0x24, 12, 1, Flow::kNext, A | CY},      {0x34, 12, 1, Flow::kNext, A | CY},     {0x94, 12, 1, Flow::kNext, A | CY},
    {0x03, 1, 1, Flow::kNext, A},            {0x13, 1, 1, Flow::kNext, A | CY},      {0x23, 1, 1, Flow::kNext, A},
    {0x33, 1, 1, Flow::kNext, A | CY},       {0xC4, 1, 1, Flow::kNext, A},           {0xD4, 1, 1, Flow::kNext, A | CY},
    {0xE4, 1, 1, Flow::kNext, A},            {0xF4, 1, 1, Flow::kNext, A},           {0x84, 1, 1, Flow::kNext, A | B | CY},
    {0xA4, 1, 1, Flow::kNext, A | B | CY},
    // INC and DEC flags nothing.
    {0x04, 1, 1, Flow::kNext, A},            {0x05, 1, 1, Flow::kNext, DIR},         {0x06, 2, 1, Flow::kNext, RI},
    {0x08, 8, 1, Flow::kNext, RN},           {0x14, 1, 1, Flow::kNext, A},           {0x15, 1, 1, Flow::kNext, DIR},
    {0x16, 2, 1, Flow::kNext, RI},           {0x18, 8, 1, Flow::kNext, RN},          {0xA3, 1, 1, Flow::kNext, DPTR},
    // Logic: into A, into a direct byte, into the carry.
    {0x44, 12, 1, Flow::kNext, A},           {0x54, 12, 1, Flow::kNext, A},          {0x64, 12, 1, Flow::kNext, A},
    {0x42, 2, 1, Flow::kNext, DIR},          {0x52, 2, 1, Flow::kNext, DIR},         {0x62, 2, 1, Flow::kNext, DIR},
    {0x72, 1, 1, Flow::kNext, CY},           {0x82, 1, 1, Flow::kNext, CY},          {0xA0, 1, 1, Flow::kNext, CY},
    {0xB0, 1, 1, Flow::kNext, CY},
    // Bits.
    {0xB2, 1, 1, Flow::kNext, BIT},          {0xC2, 1, 1, Flow::kNext, BIT},         {0xD2, 1, 1, Flow::kNext, BIT},
    {0xB3, 1, 1, Flow::kNext, CY},           {0xC3, 1, 1, Flow::kNext, CY},          {0xD3, 1, 1, Flow::kNext, CY},
    {0x92, 1, 1, Flow::kNext, BIT},          {0xA2, 1, 1, Flow::kNext, CY},
    // Moves.
    {0x74, 1, 1, Flow::kNext, A},            {0xE5, 3, 1, Flow::kNext, A},           {0xE8, 8, 1, Flow::kNext, A},
    {0x75, 1, 1, Flow::kNext, DIR},          {0x85, 3, 1, Flow::kNext, DIR},         {0x88, 8, 1, Flow::kNext, DIR},
    {0xF5, 1, 1, Flow::kNext, DIR},          {0x76, 2, 1, Flow::kNext, RI},          {0xA6, 2, 1, Flow::kNext, RI},
    {0xF6, 2, 1, Flow::kNext, RI},           {0x78, 8, 1, Flow::kNext, RN},          {0xA8, 8, 1, Flow::kNext, RN},
    {0xF8, 8, 1, Flow::kNext, RN},           {0x90, 1, 1, Flow::kNext, DPTR},        {0x83, 1, 1, Flow::kNext, A},
    {0x93, 1, 1, Flow::kNext, A},            {0xE0, 1, 1, Flow::kNext, A},           {0xE2, 2, 1, Flow::kNext, A},
    {0xF0, 1, 1, Flow::kNext, XRAM},         {0xF2, 2, 1, Flow::kNext, XRAM},        {0xC0, 1, 1, Flow::kNext, SP},
    {0xD0, 1, 1, Flow::kNext, DIR | SP},     {0xC5, 1, 1, Flow::kNext, A | DIR},     {0xC6, 2, 1, Flow::kNext, A | RI},
    {0xC8, 8, 1, Flow::kNext, A | RN},       {0xD6, 2, 1, Flow::kNext, A | RI},      {0x00, 1, 1, Flow::kNext, 0},
};

TEST(InstructionTable, EveryRowFlowsAndWritesAsTheDataSheetSays) {
  std::array<int, 256> seen{};
  for (const FamilyRow& family : kFamilies) {
    for (int i = 0; i < family.count; ++i) {
      // For {0x01, 8, 0x20} the last opcode is 01h + 7 * 20h = E1h. A row must end at or below
      // FFh, since the index into seen is not checked.
      const int opcode = family.first + i * family.step;
      ++seen[static_cast<size_t>(opcode)];
      EXPECT_EQ(InstructionTable[opcode].flow, family.flow) << std::hex << opcode;
      EXPECT_EQ(InstructionTable[opcode].writes, family.writes) << std::hex << opcode;
    }
  }
  // Counting per opcode tells a missing one (0) from one in two rows (2); a plain total of 256
  // would hide one of each.
  for (int opcode = 0; opcode < 256; ++opcode) EXPECT_EQ(seen[static_cast<size_t>(opcode)], 1) << std::hex << opcode;
}

TEST(FindMnemonic, ComparesWholeUpperCaseTexts) {
  struct Case {
    const char* word;
    // Empty braces in the cases mean that no mnemonic is found.
    std::optional<Mnemonic> expected;
  };
  // The misses cover lower and mixed case, a prefix (MO), a longer word (MOVCX), a trailing blank
  // and the empty text. A caller has to trim and upper-case the word first.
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
    // Both JC slots hold the same text, so the search can return only one of them, kJc. Any other
    // text stored twice would fail here for one of its slots.
    EXPECT_EQ(FindMnemonic(text), mnemonic == kJcEntry ? kJc : mnemonic) << text;
  }
}

TEST(OpcodesOfMnemonic, GroupsEveryOpcodeUnderItsMnemonicWithJcOnce) {
  int total = 0;
  for (int slot = 0; slot < kMnemonicCount; ++slot) {
    const auto mnemonic = static_cast<Mnemonic>(slot);
    if (mnemonic == kJcEntry) continue;  // the same group as kJc
    for (uint8_t opcode : OpcodesOfMnemonic(mnemonic)) {
      const Mnemonic owner = InstructionTable[opcode].mnemonic;
      // The row of 40h names kJcEntry, so without this mapping the kJc group would fail.
      EXPECT_EQ(owner == kJcEntry ? kJc : owner, mnemonic);
      ++total;
    }
  }
  // Skipping kJcEntry keeps 40h from being counted twice, which would give 257. A5h counts too,
  // under INVAL.
  EXPECT_EQ(total, 256);
  // ASSERT stops the test here if the group is empty, before its first element is read.
  ASSERT_EQ(OpcodesOfMnemonic(kJc).size(), 1u);
  EXPECT_EQ(OpcodesOfMnemonic(kJc)[0], 0x40);
  EXPECT_EQ(OpcodesOfMnemonic(kJcEntry).size(), 1u);
}

}  // namespace
}  // namespace vortan
