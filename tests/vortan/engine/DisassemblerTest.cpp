/*
 * Checks the disassembler's lines character by character: the address, the byte field, the
 * mnemonic and the operands in fixed columns. Expected lines are put together by a small formatter
 * of the test's own, Line, and a few are written out in full so that the layout does not rest on
 * that helper alone. One test covers the whole opcode map, others the edges of operands and jump
 * targets. The last ones load symbol tables into a session and check which names replace numbers,
 * also after the tables change or when two sessions take turns.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>

#include "EngineFixture.h"
#include "vortan/engine/Disassembler.h"
#include "vortan/engine/InstructionTable.h"

namespace vortan::test {
namespace {

// The line as the view expects it, built field by field.
std::string Line(uint16_t address, std::initializer_list<uint8_t> bytes, const std::string& mnemonic,
                 const std::string& operands) {
  // Large enough for the longest piece written to it: four hex digits of an address, or a blank
  // and two digits, plus the final zero.
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%04X", address);
  std::string line = std::string(buffer) + " : ";
  std::string byteField;
  for (uint8_t value : bytes) {
    // The blank goes in front of every byte but the first, so the field has no blank of its own at
    // the end before it is padded.
    std::snprintf(buffer, sizeof buffer, "%s%02X", byteField.empty() ? "" : " ", value);
    byteField += buffer;
  }
  // The address part takes 7 characters, this field 12 and the mnemonic 9, so the mnemonic starts
  // at index 19 and the operands at index 28. Three bytes need only 8 characters, so resize pads
  // here and never cuts.
  byteField.resize(12, ' ');
  std::string mnemonicField = mnemonic;
  // The padding stays even when there are no operands, so such a line ends in blanks and is 28
  // characters long.
  mnemonicField.resize(9, ' ');
  return line + byteField + mnemonicField + operands;
}

// The opcode map of the standard 8051, one row per instruction family, shown at 1000h with
// B1 = 80h and B2 = 7Fh. "%" stands for the register number, counted from the family's first
// opcode. rel(B1) is 1002h - 80h = 0F82H, rel(B2) is 1003h + 7Fh = 1082H.
struct MapRow {
  uint8_t first;
  // How many opcodes in a row share this entry: 1 for a single opcode, 2 for @R0 and @R1, 8 for R0
  // to R7. The row that starts at 08h with 8 covers 08h to 0Fh.
  int count;
  // Bytes taken by the instruction, opcode included.
  int length;
  const char* mnemonic;
  const char* operands;
};

// AJMP and ACALL carry three target bits in the opcode's top bits: 21h with B1 = 80h has the page
// bits 1, which gives 1180H, and E1h has 7, which gives 1780H. The row for 85h shows its operands
// in reverse byte order, because the source address is stored before the destination.
const MapRow kOpcodeMap[] = {
    {0x00, 1, 1, "NOP", ""},            {0x01, 1, 2, "AJMP", "1080H"},        {0x02, 1, 3, "LJMP", "807FH"},
    {0x03, 1, 1, "RR", "A"},            {0x04, 1, 1, "INC", "A"},             {0x05, 1, 2, "INC", "80H"},
    {0x06, 2, 1, "INC", "@R%"},         {0x08, 8, 1, "INC", "R%"},
    {0x10, 1, 3, "JBC", "80H,1082H"},   {0x11, 1, 2, "ACALL", "1080H"},       {0x12, 1, 3, "LCALL", "807FH"},
    {0x13, 1, 1, "RRC", "A"},           {0x14, 1, 1, "DEC", "A"},             {0x15, 1, 2, "DEC", "80H"},
    {0x16, 2, 1, "DEC", "@R%"},         {0x18, 8, 1, "DEC", "R%"},
    {0x20, 1, 3, "JB", "80H,1082H"},    {0x21, 1, 2, "AJMP", "1180H"},        {0x22, 1, 1, "RET", ""},
    {0x23, 1, 1, "RL", "A"},            {0x24, 1, 2, "ADD", "A,#80H"},        {0x25, 1, 2, "ADD", "A,80H"},
    {0x26, 2, 1, "ADD", "A,@R%"},       {0x28, 8, 1, "ADD", "A,R%"},
    {0x30, 1, 3, "JNB", "80H,1082H"},   {0x31, 1, 2, "ACALL", "1180H"},       {0x32, 1, 1, "RETI", ""},
    {0x33, 1, 1, "RLC", "A"},           {0x34, 1, 2, "ADDC", "A,#80H"},       {0x35, 1, 2, "ADDC", "A,80H"},
    {0x36, 2, 1, "ADDC", "A,@R%"},      {0x38, 8, 1, "ADDC", "A,R%"},
    {0x40, 1, 2, "JC", "0F82H"},        {0x41, 1, 2, "AJMP", "1280H"},        {0x42, 1, 2, "ORL", "80H,A"},
    {0x43, 1, 3, "ORL", "80H,#7FH"},    {0x44, 1, 2, "ORL", "A,#80H"},        {0x45, 1, 2, "ORL", "A,80H"},
    {0x46, 2, 1, "ORL", "A,@R%"},       {0x48, 8, 1, "ORL", "A,R%"},
    {0x50, 1, 2, "JNC", "0F82H"},       {0x51, 1, 2, "ACALL", "1280H"},       {0x52, 1, 2, "ANL", "80H,A"},
    {0x53, 1, 3, "ANL", "80H,#7FH"},    {0x54, 1, 2, "ANL", "A,#80H"},        {0x55, 1, 2, "ANL", "A,80H"},
    {0x56, 2, 1, "ANL", "A,@R%"},       {0x58, 8, 1, "ANL", "A,R%"},
    {0x60, 1, 2, "JZ", "0F82H"},        {0x61, 1, 2, "AJMP", "1380H"},        {0x62, 1, 2, "XRL", "80H,A"},
    {0x63, 1, 3, "XRL", "80H,#7FH"},    {0x64, 1, 2, "XRL", "A,#80H"},        {0x65, 1, 2, "XRL", "A,80H"},
    {0x66, 2, 1, "XRL", "A,@R%"},       {0x68, 8, 1, "XRL", "A,R%"},
    {0x70, 1, 2, "JNZ", "0F82H"},       {0x71, 1, 2, "ACALL", "1380H"},       {0x72, 1, 2, "ORL", "C,80H"},
    {0x73, 1, 1, "JMP", "@A+DPTR"},     {0x74, 1, 2, "MOV", "A,#80H"},        {0x75, 1, 3, "MOV", "80H,#7FH"},
    {0x76, 2, 2, "MOV", "@R%,#80H"},    {0x78, 8, 2, "MOV", "R%,#80H"},
    {0x80, 1, 2, "SJMP", "0F82H"},      {0x81, 1, 2, "AJMP", "1480H"},        {0x82, 1, 2, "ANL", "C,80H"},
    {0x83, 1, 1, "MOVC", "A,@A+PC"},    {0x84, 1, 1, "DIV", "AB"},            {0x85, 1, 3, "MOV", "7FH,80H"},
    {0x86, 2, 2, "MOV", "80H,@R%"},     {0x88, 8, 2, "MOV", "80H,R%"},
    {0x90, 1, 3, "MOV", "DPTR,#807FH"}, {0x91, 1, 2, "ACALL", "1480H"},       {0x92, 1, 2, "MOV", "80H,C"},
    {0x93, 1, 1, "MOVC", "A,@A+DPTR"},  {0x94, 1, 2, "SUBB", "A,#80H"},       {0x95, 1, 2, "SUBB", "A,80H"},
    {0x96, 2, 1, "SUBB", "A,@R%"},      {0x98, 8, 1, "SUBB", "A,R%"},
    {0xA0, 1, 2, "ORL", "C,/80H"},      {0xA1, 1, 2, "AJMP", "1580H"},        {0xA2, 1, 2, "MOV", "C,80H"},
    {0xA3, 1, 1, "INC", "DPTR"},        {0xA4, 1, 1, "MUL", "AB"},            {0xA5, 1, 2, "INVAL", ""},
    {0xA6, 2, 2, "MOV", "@R%,80H"},     {0xA8, 8, 2, "MOV", "R%,80H"},
    {0xB0, 1, 2, "ANL", "C,/80H"},      {0xB1, 1, 2, "ACALL", "1580H"},       {0xB2, 1, 2, "CPL", "80H"},
    {0xB3, 1, 1, "CPL", "C"},           {0xB4, 1, 3, "CJNE", "A,#80H,1082H"}, {0xB5, 1, 3, "CJNE", "A,80H,1082H"},
    {0xB6, 2, 3, "CJNE", "@R%,#80H,1082H"}, {0xB8, 8, 3, "CJNE", "R%,#80H,1082H"},
    {0xC0, 1, 2, "PUSH", "80H"},        {0xC1, 1, 2, "AJMP", "1680H"},        {0xC2, 1, 2, "CLR", "80H"},
    {0xC3, 1, 1, "CLR", "C"},           {0xC4, 1, 1, "SWAP", "A"},            {0xC5, 1, 2, "XCH", "A,80H"},
    {0xC6, 2, 1, "XCH", "A,@R%"},       {0xC8, 8, 1, "XCH", "A,R%"},
    {0xD0, 1, 2, "POP", "80H"},         {0xD1, 1, 2, "ACALL", "1680H"},       {0xD2, 1, 2, "SETB", "80H"},
    {0xD3, 1, 1, "SETB", "C"},          {0xD4, 1, 1, "DA", "A"},              {0xD5, 1, 3, "DJNZ", "80H,1082H"},
    {0xD6, 2, 1, "XCHD", "A,@R%"},      {0xD8, 8, 2, "DJNZ", "R%,0F82H"},
    {0xE0, 1, 1, "MOVX", "A,@DPTR"},    {0xE1, 1, 2, "AJMP", "1780H"},        {0xE2, 2, 1, "MOVX", "A,@R%"},
    {0xE4, 1, 1, "CLR", "A"},           {0xE5, 1, 2, "MOV", "A,80H"},         {0xE6, 2, 1, "MOV", "A,@R%"},
    {0xE8, 8, 1, "MOV", "A,R%"},
    {0xF0, 1, 1, "MOVX", "@DPTR,A"},    {0xF1, 1, 2, "ACALL", "1780H"},       {0xF2, 2, 1, "MOVX", "@R%,A"},
    {0xF4, 1, 1, "CPL", "A"},           {0xF5, 1, 2, "MOV", "80H,A"},         {0xF6, 2, 1, "MOV", "@R%,A"},
    {0xF8, 8, 1, "MOV", "R%,A"},
};

// Expands the map to single opcodes and compares text and length for each. The set makes sure that
// the map itself is complete and free of overlaps.
TEST_F(EngineTest, EveryOpcodeDisassemblesAsInTheOpcodeMap) {
  // Holds the opcodes already seen. Without it, a wrong count in one row could hide a gap in
  // another.
  std::set<int> covered;
  for (const MapRow& row : kOpcodeMap) {
    for (int n = 0; n < row.count; ++n) {
      const uint8_t opcode = static_cast<uint8_t>(row.first + n);
      // insert reports false for an opcode that an earlier row has already covered, and the test
      // stops there.
      ASSERT_TRUE(covered.insert(opcode).second) << "opcode listed twice: " << std::hex << int{opcode};
      std::string operands = row.operands;
      // Replaces the register mark by one digit. This works because no family has more than eight
      // members, so n stays within 0 to 7.
      if (const size_t at = operands.find('%'); at != std::string::npos) operands[at] = static_cast<char>('0' + n);

      // All three bytes are passed for every opcode; the formatter must use just as many as the
      // instruction has. The empty last argument means no names, so operands appear as numbers.
      const DisassembledInstruction got = FormatInstruction(0x1000, opcode, 0x80, 0x7F, {});
      std::initializer_list<uint8_t> one{opcode}, two{opcode, 0x80}, three{opcode, 0x80, 0x7F};
      // Copying an initializer_list does not copy its elements. The three lists are named
      // variables so that their elements still exist when Line reads them through this copy.
      const auto bytes = row.length == 1 ? one : row.length == 2 ? two : three;
      EXPECT_EQ(got.text, Line(0x1000, bytes, row.mnemonic, operands)) << std::hex << int{opcode};
      EXPECT_EQ(got.length, row.length) << std::hex << int{opcode};
      // InstructionLength is asked separately, because it must agree with the length that comes
      // with the formatted line.
      EXPECT_EQ(InstructionLength(opcode), row.length) << std::hex << int{opcode};
    }
  }
  // No opcode was listed twice, so 256 entries mean that every value from 00h to FFh was tested.
  EXPECT_EQ(covered.size(), 256u);
}

// Operand bytes at their edges, the wrap-around of targets, and the examples of the layout.
struct EdgeRow {
  uint16_t address;
  // The bytes as they lie in memory. Values beyond the instruction's length must not show up: the
  // NOP row has 11h and 22h behind it and still expects only 00 in the byte field.
  uint8_t b0, b1, b2;
  std::string expected;
};

TEST_F(EngineTest, OperandBytesAndTargetsAtTheirEdges) {
  // Targets are computed modulo 10000h. SJMP at FFF0h with 7Fh gives FFF2h + 7Fh = 0071H, and at
  // 0010h with 80h it gives 0012h - 80h = 0FF92H. AJMP at F7FFh is followed by F801h, so its page
  // starts at F800h. A number that begins with a letter gets a 0 in front, as in 0A5H, so that it
  // can be typed back as a number.
  const EdgeRow rows[] = {
      {0x0000, 0x00, 0x11, 0x22, Line(0x0000, {0x00}, "NOP", "")},
      {0x0000, 0x02, 0x12, 0x34, Line(0x0000, {0x02, 0x12, 0x34}, "LJMP", "1234H")},
      {0x0010, 0x80, 0xFE, 0x00, Line(0x0010, {0x80, 0xFE}, "SJMP", "0010H")},
      {0x0003, 0x75, 0x81, 0x5F, Line(0x0003, {0x75, 0x81, 0x5F}, "MOV", "81H,#5FH")},
      {0x0100, 0xA5, 0x12, 0x34, Line(0x0100, {0xA5, 0x12}, "INVAL", "")},
      {0x1234, 0x74, 0x00, 0x00, Line(0x1234, {0x74, 0x00}, "MOV", "A,#00H")},
      {0x1234, 0x74, 0x7F, 0x00, Line(0x1234, {0x74, 0x7F}, "MOV", "A,#7FH")},
      {0x1234, 0x74, 0xA5, 0x00, Line(0x1234, {0x74, 0xA5}, "MOV", "A,#0A5H")},
      {0x1234, 0xE5, 0xFF, 0x00, Line(0x1234, {0xE5, 0xFF}, "MOV", "A,0FFH")},
      {0x1234, 0x90, 0xF0, 0x00, Line(0x1234, {0x90, 0xF0, 0x00}, "MOV", "DPTR,#0F000H")},
      {0x1234, 0x12, 0xFF, 0xFF, Line(0x1234, {0x12, 0xFF, 0xFF}, "LCALL", "0FFFFH")},
      // rel: forwards and backwards to the limits, and across FFFFh/0000h both ways.
      {0xFFF0, 0x80, 0x7F, 0x00, Line(0xFFF0, {0x80, 0x7F}, "SJMP", "0071H")},
      {0x0010, 0x80, 0x80, 0x00, Line(0x0010, {0x80, 0x80}, "SJMP", "0FF92H")},
      {0x1000, 0x60, 0x00, 0x00, Line(0x1000, {0x60, 0x00}, "JZ", "1002H")},
      {0x1000, 0x70, 0xFF, 0x00, Line(0x1000, {0x70, 0xFF}, "JNZ", "1001H")},
      {0x1000, 0xBF, 0x10, 0x00, Line(0x1000, {0xBF, 0x10, 0x00}, "CJNE", "R7,#10H,1003H")},
      {0xFFFD, 0x20, 0x00, 0x7F, Line(0xFFFD, {0x20, 0x00, 0x7F}, "JB", "00H,007FH")},
      {0x0000, 0xD5, 0xFF, 0x80, Line(0x0000, {0xD5, 0xFF, 0x80}, "DJNZ", "0FFH,0FF83H")},
      // addr11: the page of the address after the instruction.
      {0x07FE, 0x11, 0x34, 0x00, Line(0x07FE, {0x11, 0x34}, "ACALL", "0834H")},
      {0x07FD, 0xE1, 0xFF, 0x00, Line(0x07FD, {0xE1, 0xFF}, "AJMP", "07FFH")},
      {0x1234, 0xE1, 0x00, 0x00, Line(0x1234, {0xE1, 0x00}, "AJMP", "1700H")},
      {0xFFFE, 0xF1, 0xFF, 0x00, Line(0xFFFE, {0xF1, 0xFF}, "ACALL", "07FFH")},
      {0xF7FF, 0x01, 0x00, 0x00, Line(0xF7FF, {0x01, 0x00}, "AJMP", "0F800H")},
      // MOV direct,direct names the destination from the third byte.
      {0x0000, 0x85, 0x30, 0x40, Line(0x0000, {0x85, 0x30, 0x40}, "MOV", "40H,30H")},
  };
  for (const EdgeRow& row : rows) {
    EXPECT_EQ(FormatInstruction(row.address, row.b0, row.b1, row.b2, {}).text, row.expected);
  }
}

// Pins the columns that code outside the formatter can cut a line by, for every opcode and not
// just for samples.
TEST_F(EngineTest, LineKeepsItsFixedPositions) {
  for (int opcode = 0; opcode < 256; ++opcode) {
    // Address and operand bytes begin with hex letters, so they are shown with the extra leading
    // 0. This brings the lines close to their greatest length for the limit checked below.
    const std::string line = FormatInstruction(0xABCD, static_cast<uint8_t>(opcode), 0xC3, 0xD5, {}).text;
    // Stops the test on a shorter line, because the checks below index into it.
    ASSERT_GE(line.size(), 28u);
    EXPECT_LE(line.size(), static_cast<size_t>(kLineMaxLength));
    EXPECT_EQ(line.substr(0, 7), "ABCD : ");
    // The position constants count from 1, so minus 1 is the index of the field's first character.
    // Together with the blank required before it, this fixes where the mnemonic begins.
    EXPECT_NE(line[kLineMnemonicPosition - 1], ' ') << line;
    EXPECT_EQ(line[kLineMnemonicPosition - 2], ' ') << line;
    // An instruction without operands ends at the padding, and index 28 would lie past its last
    // character.
    if (line.size() > 28) {
      EXPECT_NE(line[kLineOperandPosition - 1], ' ') << line;
    }
  }
  // Written out in full, so that an error made alike in Line and in the formatter would still be
  // noticed. The blanks after NOP are part of the line.
  EXPECT_EQ(FormatInstruction(0, 0x00, 0, 0, {}).text, "0000 : 00          NOP      ");
  EXPECT_EQ(FormatInstruction(0, 0x74, 1, 0, {}).text, "0000 : 74 01       MOV      A,#01H");
  EXPECT_EQ(FormatInstruction(0, 0x02, 1, 2, {}).text, "0000 : 02 01 02    LJMP     0102H");
}

TEST_F(EngineTest, DisassembleReadsCodeMemoryAndWrapsAfterFFFFh) {
  // The opcode sits in the last byte of code memory and its two operand bytes at the start, so the
  // read address has to wrap from FFFFh to 0000h.
  Store(0xFFFF, {0x02});
  Store(0x0000, {0x12, 0x34});
  const DisassembledInstruction got = DisassembleInstruction(session.code, 0xFFFF, session.ShownNames());
  EXPECT_EQ(got.text, Line(0xFFFF, {0x02, 0x12, 0x34}, "LJMP", "1234H"));
  EXPECT_EQ(got.length, 3);

  // A5h counts as a two-byte instruction: the 77h is shown with it and is not taken as the next
  // opcode.
  Store(0x2000, {0xA5, 0x77, 0x00});
  EXPECT_EQ(DisassembleInstruction(session.code, 0x2000, session.ShownNames()).text, Line(0x2000, {0xA5, 0x77}, "INVAL", ""));
  EXPECT_EQ(DisassembleInstruction(session.code, 0x2000, session.ShownNames()).length, 2);
}

struct SymbolRow {
  uint16_t mask;
  uint8_t b0, b1, b2;
  // The text from index 28 on; the columns before it do not depend on names.
  const char* operands;
};

// A direct address is looked up among the registers and a bit address among the bits, and only
// records that fit the mask count. The same number can therefore have a name in one place and none
// in the other: E0h is ACC as a byte but stays 0E0H as a bit. Where no record fits, the number is
// shown.
TEST_F(EngineTest, SymbolsNameDirectAndBitAddressesOfTheSelectedMcu) {
  UseSymbols(kMaskC501);
  const SymbolRow rows[] = {
      {kMaskC501, 0xE5, 0xE0, 0, "A,ACC"},
      {kMaskC501, 0x85, 0xF0, 0xE0, "ACC,B"},
      {kMaskC501, 0xC0, 0x81, 0, "SP"},          // the first record that fits wins
      {kMaskC515, 0xC0, 0x81, 0, "SP2"},         // SP does not belong to this type
      {kMaskC501, 0xF5, 0x30, 0, "MYVAR,A"},     // below 80h named too
      {kMaskC501, 0x75, 0xD0, 0xE0, "PSW,#0E0H"}, // immediate values are never named
      {kMaskC501, 0xD2, 0x99, 0, "TI"},
      {kMaskC501, 0xA0, 0xD7, 0, "C,/CY"},
      {kMaskC501, 0x20, 0xE7, 0x00, "ACC.7,0003H"},
      {kMaskC501, 0x92, 0xE0, 0, "0E0H,C"},      // a bit address is looked up among the bits
      {kMaskC501, 0xC2, 0x88, 0, "88H"},         // IT0 belongs to the other type
      {kMaskC515, 0xC2, 0x88, 0, "IT0"},
      {kMaskC501, 0xE5, 0xE1, 0, "A,0E1H"},
      {kMaskUnknown, 0xE5, 0xE0, 0, "A,0E0H"},
      {0, 0xE5, 0xE0, 0, "A,0E0H"},
  };
  for (const SymbolRow& row : rows) {
    // The address is 0 for all rows, which is why the JB row with distance 00h ends in 0003H.
    const std::string line = FormatInstruction(0, row.b0, row.b1, row.b2, Names(row.mask)).text;
    EXPECT_EQ(line.substr(28), row.operands) << line;
  }
}

// The tests around this one hand names to the formatter directly; here they come from ShownNames,
// which follows the session's own type and its symbol option.
TEST_F(EngineTest, SymbolsOffShowsNumbersAndDisassembleUsesTheCurrentMask) {
  UseSymbols(kMaskC515);
  Store(0x0000, {0xC0, 0x81});
  EXPECT_EQ(DisassembleInstruction(session.code, 0, session.ShownNames()).text.substr(28), "SP2");
  // The tables stay loaded, so the same byte must fall back to its number through the option
  // alone.
  session.optionSymbols = false;
  EXPECT_EQ(DisassembleInstruction(session.code, 0, session.ShownNames()).text.substr(28), "81H");
}

TEST_F(EngineTest, SymbolWithoutANameIsShownAsItsNumber) {
  // "80  FFFF" leaves an empty name: an empty operand could not be read back.
  InstallSymbolTables(session, ParseSymbolText("[MCU]\nX 1\n[SFR]\n80  FFFF\n"));
  session.optionSymbols = true;
  // Makes sure that the record was kept with an empty name. If the parser had dropped it, the
  // number would appear anyway and the last check would prove nothing.
  ASSERT_EQ(session.symbols.sfrs.size(), 1u);
  ASSERT_TRUE(session.symbols.sfrs[0].name.empty());
  EXPECT_EQ(FormatInstruction(0, 0xF5, 0x80, 0, Names(1)).text.substr(28), "80H,A");
}

// Guards against names remembered from an earlier lookup, which would still be found under the
// same mask and address.
TEST_F(EngineTest, NamesFollowANewlyInstalledSymbolFile) {
  // Same mask, same address: only the tables changed, and the line must show it.
  InstallSymbolTables(session, ParseSymbolText("[MCU]\nX 1\n[SFR]\n80 FIRST 1\n"));
  session.optionSymbols = true;
  EXPECT_EQ(FormatInstruction(0, 0xF5, 0x80, 0, Names(1)).text.substr(28), "FIRST,A");
  // Installing has to replace the old tables, not add to them: the first record that fits wins, so
  // FIRST would otherwise stay in view.
  InstallSymbolTables(session, ParseSymbolText("[MCU]\nX 1\n[SFR]\n80 SECOND 1\n"));
  EXPECT_EQ(FormatInstruction(0, 0xF5, 0x80, 0, Names(1)).text.substr(28), "SECOND,A");
}

// The names of one session's tables never show in the lines of another, asked for in turn
// with the same mask.
TEST_F(EngineTest, EachSessionIsNamedFromItsOwnTables) {
  Session other;
  InstallSymbolTables(session, ParseSymbolText("[MCU]\nX 1\n[SFR]\n80 MINE 1\n"));
  InstallSymbolTables(other, ParseSymbolText("[MCU]\nX 1\n[SFR]\n80 THEIRS 1\n"));
  // The second round returns to the first session after the other one was used. Names remembered
  // by mask alone would then come from the wrong tables, as both use the mask 1.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(FormatInstruction(0, 0xF5, 0x80, 0, {&session.symbols, 1}).text.substr(28), "MINE,A");
    EXPECT_EQ(FormatInstruction(0, 0xF5, 0x80, 0, {&other.symbols, 1}).text.substr(28), "THEIRS,A");
  }
  // Without tables the number comes back, even though the same address was named just before.
  EXPECT_EQ(FormatInstruction(0, 0xF5, 0x80, 0, {}).text.substr(28), "80H,A");
}

}  // namespace
}  // namespace vortan::test
