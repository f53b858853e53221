/*
 * Checks the one-line assembler against tables of typed instructions: each line must give exact
 * bytes or be refused, and the golden lines must also come back from the disassembler with the
 * same text. Results go through BytesOf and then Show, so accepted and refused lines are compared
 * as plain text and a mismatch prints readable bytes. Tests that need register or bit names first
 * load symbol tables into the fixture's session and then choose the controller type by the mask
 * given to Names. Number parsing and the conversion to upper case are tested directly, without a
 * session.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "GoldenLines.h"
#include "vortan/core/HexText.h"
#include "vortan/engine/AsmOperands.h"
#include "vortan/engine/Assembler.h"
#include "vortan/engine/Disassembler.h"

namespace vortan::test {
namespace {

using Bytes = std::vector<uint8_t>;

// The line as the view passes it: upper case, one blank appended.
AssembledInstruction Assemble(const std::string& text, uint16_t address, uint16_t mask = 0) {
  // With the default mask 0 no symbol record fits, so the line can use only numbers and the
  // assembler's own register words such as A, R0 or DPTR.
  return AssembleLine(text + " ", Names(mask), address);
}

// Folds the valid flag, the byte store and the length into one optional value, so that a refused
// line can stand in the same table column as an accepted one.
std::optional<Bytes> BytesOf(const AssembledInstruction& result) {
  // The flag is tested first, so the bytes and length of a refused line never enter a comparison.
  if (!result.valid) return std::nullopt;
  // Only the first length bytes belong to the instruction; copying the whole store would make the
  // comparison depend on what follows them.
  return Bytes(result.bytes.begin(), result.bytes.begin() + result.length);
}

// Gives each byte as two hex digits and a blank, so 74h 12h becomes "74 12 " with a blank at the
// end. An empty optional becomes "invalid", which no byte list can produce.
std::string Show(const std::optional<Bytes>& bytes) {
  if (!bytes) return "invalid";
  std::string text;
  for (uint8_t value : *bytes) text += HexByte(value) + " ";
  return text;
}

// The same with names of the C501 type.
const GoldenLine kGoldenSymbolLines[] = {
    {0x1000, "MOV A,ACC", {0xE5, 0xE0}},         {0x1000, "PUSH ACC", {0xC0, 0xE0}},
    {0x1000, "POP PSW", {0xD0, 0xD0}},           {0x1000, "MOV ACC,B", {0x85, 0xF0, 0xE0}},
    {0x1000, "MOV SP,#07H", {0x75, 0x81, 0x07}}, {0x1000, "MOV MYVAR,A", {0xF5, 0x30}},
    {0x1000, "MOV R0,B", {0xA8, 0xF0}},          {0x1000, "MOV @R1,B", {0xA7, 0xF0}},
    {0x1000, "MOV B,@R0", {0x86, 0xF0}},         {0x1000, "MOV B,R5", {0x8D, 0xF0}},
    {0x1000, "MOV ACC,31H", {0x85, 0x31, 0xE0}}, {0x1000, "MOV 40H,B", {0x85, 0xF0, 0x40}},
    {0x1000, "CJNE A,B,1003H", {0xB5, 0xF0, 0x00}},
    {0x1000, "DJNZ B,1000H", {0xD5, 0xF0, 0xFD}},
    {0x1000, "SETB TI", {0xD2, 0x99}},           {0x1000, "CLR CY", {0xC2, 0xD7}},
    {0x1000, "CPL ACC.7", {0xB2, 0xE7}},         {0x1000, "ORL C,/CY", {0xA0, 0xD7}},
    {0x1000, "ANL C,TI", {0x82, 0x99}},          {0x1000, "MOV TI,C", {0x92, 0x99}},
    {0x1230, "JB ACC.7,1234H", {0x20, 0xE7, 0x01}},
    {0x1000, "JNB TI,1000H", {0x30, 0x99, 0xFD}},
};

// Runs one golden line both ways: text to bytes, then the expected bytes back to text. The second
// half starts from the table's bytes and not from the assembler's result, so a failure in one
// direction does not spill into the other. The entry needs at least one byte, because bytes[0] is
// read without a check.
void ExpectGolden(const GoldenLine& golden, uint16_t mask) {
  const Bytes& bytes = golden.bytes;
  EXPECT_EQ(Show(BytesOf(Assemble(golden.text, golden.address, mask))), Show(bytes)) << golden.text;
  // FormatInstruction takes three bytes whatever the opcode, so the bytes that a shorter
  // instruction lacks are passed as 0.
  const uint8_t b1 = bytes.size() > 1 ? bytes[1] : 0;
  const uint8_t b2 = bytes.size() > 2 ? bytes[2] : 0;
  const DisassembledInstruction back = FormatInstruction(golden.address, bytes[0], b1, b2, Names(mask));
  // The text must match exactly, so a golden line has to use the disassembler's own spelling: hex
  // with a final H, a 0 before a leading letter, no blanks around commas. Other accepted spellings
  // belong in the edge cases, which are only assembled.
  EXPECT_EQ(InstructionText(back.text), golden.text);
  // The length has to be checked on its own, since the zeros passed for absent bytes would not
  // reveal a wrong count.
  EXPECT_EQ(back.length, static_cast<int>(bytes.size())) << golden.text;
}

TEST_F(EngineTest, GoldenLinesAssembleAndDisassembleBack) {
  // Mask 0 keeps names out of both directions, so addresses have to appear as numbers.
  for (const GoldenLine& golden : kGoldenLines) ExpectGolden(golden, 0);
}

TEST_F(EngineTest, GoldenLinesWithNamesAssembleAndDisassembleBack) {
  // The tables must be loaded before the loop, because both the assembler and the disassembler
  // look up names such as ACC or TI in them.
  UseSymbols(kMaskC501);
  for (const GoldenLine& golden : kGoldenSymbolLines) ExpectGolden(golden, kMaskC501);
}

// (address, typed text, bytes or invalid).
struct EdgeCase {
  // The instruction's own address. It decides the result for relative jumps, AJMP, ACALL and "$";
  // for the other rows it has no effect on the bytes.
  uint16_t address;
  const char* text;
  // No value means that the line must be refused.
  std::optional<Bytes> bytes;
};

const std::optional<Bytes> kInvalid = std::nullopt;

// Each row is assembled with mask 0, so a row that is refused for an unknown word cannot be
// rescued by a symbol.
TEST_F(EngineTest, AssemblerEdgeCases) {
  // Many rows come in pairs on both sides of a limit. SJMP 1000H at 0F7Fh counts from 0F81h and
  // needs the distance 7Fh, which fits; at 0F7Eh it needs 80h and is refused. AJMP 07FFH at 07FDh
  // is followed by 07FFh, in the same 2 KB page; at 07FEh the next address is 0800h, so the target
  // lies in the wrong page. The decimal 4294967298 is 2 to the 32nd plus 2 and would pass as 2 if
  // the parser let a 32-bit value wrap.
  const EdgeCase cases[] = {
      // Numbers.
      {0x0000, "MOV A,#12H", Bytes{0x74, 0x12}},
      {0x8000, "MOV A , # 12H", Bytes{0x74, 0x12}},
      {0x0000, "MOV A,#1 2H", Bytes{0x74, 0x12}},
      {0x0000, "MOV A,#256", kInvalid},
      {0x0000, "MOV A,#255", Bytes{0x74, 0xFF}},
      {0x0000, "MOV A,#0FFH", Bytes{0x74, 0xFF}},
      {0x0000, "MOV A,#FFH", kInvalid},
      {0x0000, "MOV A,#1A", kInvalid},
      {0x0000, "MOV A,#H", kInvalid},
      {0x0000, "MOV A,#-1", Bytes{0x74, 0xFF}},
      {0x0000, "MOV A,#0000000000012H", Bytes{0x74, 0x12}},
      {0x0000, "MOV A,#4294967296", kInvalid},
      {0x0000, "MOV A,#4294967298", kInvalid},
      {0x0000, "MOV A,#100000012H", kInvalid},
      {0x0000, "LJMP 100000000H", kInvalid},
      {0x0000, "LJMP 65536", kInvalid},
      {0x0000, "LJMP 65535", Bytes{0x02, 0xFF, 0xFF}},
      {0x0000, "LJMP 12H", Bytes{0x02, 0x00, 0x12}},
      {0x0000, "LJMP 12345H", kInvalid},
      {0x0000, "LCALL 0", Bytes{0x12, 0x00, 0x00}},
      {0x0000, "MOV R0,#10", Bytes{0x78, 0x0A}},
      {0x0000, "MOV DPTR,#1234H", Bytes{0x90, 0x12, 0x34}},
      {0x0000, "MOV DPTR,#12H", Bytes{0x90, 0x00, 0x12}},
      {0x0000, "MOV DPTR,#65536", kInvalid},
      {0x0000, "MOV DPTR,1234H", kInvalid},
      {0x0000, "MOV A,300H", kInvalid},
      {0x0000, "MOV A,#300H", kInvalid},
      {0x0000, "CLR 300H", kInvalid},
      // Operand counts and empty operands.
      {0x0000, "NOP", Bytes{0x00}},
      {0x0000, "NOP A", kInvalid},
      {0x0000, "RL A", Bytes{0x23}},
      {0x0000, "RL", kInvalid},
      {0x0000, "INC A,", kInvalid},
      {0x0000, "INC ,A", kInvalid},
      {0x0000, "MOV A,#", kInvalid},
      {0x0000, "MOV A,,R0", kInvalid},
      {0x0000, "CJNE A,#1,2,3", kInvalid},
      {0x0000, "MOV A,R0,R1,R2,R3,R4", kInvalid},
      // The mnemonic.
      {0x0000, " NOP", kInvalid},
      {0x0000, "NOPE", kInvalid},
      {0x0000, "INVAL", kInvalid},
      {0x0000, "INVAL 12H", kInvalid},
      {0x0000, "mov a,#12h", kInvalid},
      {0x0000, "CALL 1234H", kInvalid},
      {0x0000, "JMP 1234H", kInvalid},
      {0x0000, "JMP @A+DPTR", Bytes{0x73}},
      // Registers and forms that no mnemonic takes.
      {0x0000, "MOV R8,A", kInvalid},
      {0x0000, "MOV @R2,A", kInvalid},
      {0x0000, "MOV R0,R1", kInvalid},
      {0x0000, "MOV C,/20H", kInvalid},
      {0x0000, "MOV 20H.1,C", Bytes{0x92, 0x01}},
      {0x0000, "MOV 30H,C", Bytes{0x92, 0x30}},
      {0x0000, "MOVX A,@R2", kInvalid},
      {0x0000, "ADD R0,A", kInvalid},
      {0x0000, "INC @DPTR", kInvalid},
      {0x0000, "DEC DPTR", kInvalid},
      {0x0000, "SJMP R0", kInvalid},
      {0x0000, "SJMP A", kInvalid},
      {0x0000, "DJNZ R0,R1", kInvalid},
      {0x0000, "LJMP #12H", kInvalid},
      // Relative reach, counted from the next instruction, across FFFFh/0000h too.
      {0x1000, "SJMP 1000H", Bytes{0x80, 0xFE}},
      {0x0F7F, "SJMP 1000H", Bytes{0x80, 0x7F}},
      {0x0F7E, "SJMP 1000H", kInvalid},
      {0x1000, "SJMP 0F82H", Bytes{0x80, 0x80}},
      {0x1000, "SJMP 0F81H", kInvalid},
      {0xFFF0, "SJMP 0071H", Bytes{0x80, 0x7F}},
      {0xFFF0, "SJMP 0072H", kInvalid},
      {0x0010, "SJMP 0FF92H", Bytes{0x80, 0x80}},
      {0x1000, "CJNE R7,#10H,1003H", Bytes{0xBF, 0x10, 0x00}},
      {0x1000, "CJNE R7,#10H,1082H", Bytes{0xBF, 0x10, 0x7F}},
      {0x1000, "CJNE R7,#10H,1083H", kInvalid},
      {0x1000, "DJNZ R2,0F00H", kInvalid},
      {0x0F00, "DJNZ R2,0F00H", Bytes{0xDA, 0xFE}},
      {0x1230, "JB 20H,1234H", Bytes{0x20, 0x20, 0x01}},
      {0x1230, "JB 20H,30H", kInvalid},
      {0x0000, "JB 20H,30H", Bytes{0x20, 0x20, 0x2D}},
      {0x0000, "JNB 300H,30H", kInvalid},
      // The 2 KB page of the address after AJMP or ACALL.
      {0x07FD, "AJMP 07FFH", Bytes{0xE1, 0xFF}},
      {0x07FE, "AJMP 07FFH", kInvalid},
      {0x07FE, "ACALL 0834H", Bytes{0x11, 0x34}},
      {0x1234, "AJMP 1700H", Bytes{0xE1, 0x00}},
      {0x1234, "AJMP 1800H", kInvalid},
      {0xFFFE, "ACALL 07FFH", Bytes{0xF1, 0xFF}},
      {0xFFFE, "ACALL 0FFFFH", kInvalid},
      {0x0000, "AJMP 12", Bytes{0x01, 0x0C}},
      // MOV direct,direct: the source goes into the second byte.
      {0x0000, "MOV 40H,30H", Bytes{0x85, 0x30, 0x40}},
      // "$", the instruction's own address, alone or with a distance.
      {0x1000, "SJMP $", Bytes{0x80, 0xFE}},
      {0x0010, "SJMP $", Bytes{0x80, 0xFE}},
      {0x1000, "SJMP $+2", Bytes{0x80, 0x00}},
      {0x1000, "SJMP $-7EH", Bytes{0x80, 0x80}},
      {0x1000, "SJMP $-7FH", kInvalid},
      {0x1000, "DJNZ R7,$", Bytes{0xDF, 0xFE}},
      {0x1000, "JNB 20H,$", Bytes{0x30, 0x20, 0xFD}},
      {0x1000, "CJNE A,#1,$", Bytes{0xB4, 0x01, 0xFD}},
      {0x1000, "LJMP $", Bytes{0x02, 0x10, 0x00}},
      {0x1000, "AJMP $", Bytes{0x01, 0x00}},
      {0x1000, "MOV DPTR,#$", Bytes{0x90, 0x10, 0x00}},
      {0xFFFE, "LJMP $+2", kInvalid},  // past FFFFh
      {0x0000, "SJMP $-1", kInvalid},  // below 0000h
      {0x1000, "SJMP $*2", kInvalid},
      {0x1000, "SJMP $$", kInvalid},
      {0x1000, "SJMP $+", kInvalid},
      // Bits as byte.bit: RAM 20h-2Fh and the SFRs at multiples of 8.
      {0x0000, "SETB 20H.0", Bytes{0xD2, 0x00}},
      {0x0000, "CLR 2FH.7", Bytes{0xC2, 0x7F}},
      {0x0000, "CPL 32.3", Bytes{0xB2, 0x03}},
      {0x0000, "MOV C,90H.3", Bytes{0xA2, 0x93}},
      {0x0000, "ORL C,/0B0H.2", Bytes{0xA0, 0xB2}},
      {0x0000, "ANL C,/ 0F0H . 1", Bytes{0xB0, 0xF1}},
      {0x1000, "JB 0E0H.7,0200H", kInvalid},  // out of reach
      {0x0200, "JBC 0E0H.7,0200H", Bytes{0x10, 0xE7, 0xFD}},
      {0x0000, "SETB 30H.0", kInvalid},  // RAM above 2Fh has no bits
      {0x0000, "SETB 1FH.7", kInvalid},
      {0x0000, "SETB 81H.0", kInvalid},  // an SFR off the multiples of 8
      {0x0000, "SETB 20H.8", kInvalid},
      {0x0000, "SETB 20H.", kInvalid},
      {0x0000, "SETB .1", kInvalid},
      {0x0000, "SETB 20H.01", kInvalid},
      {0x0000, "SETB 100H.0", kInvalid},
      {0x0000, "MOV A,20H.0", kInvalid},  // a bit where a byte belongs
      {0x0000, "PUSH 20H.0", kInvalid},
      // Character constants: one character, kept as typed, blanks and commas included.
      {0x0000, "MOV A,#'A'", Bytes{0x74, 0x41}},
      {0x0000, "MOV A,#'a'", Bytes{0x74, 0x61}},
      {0x0000, "MOV A,# ' '", Bytes{0x74, 0x20}},
      {0x0000, "MOV A,#','", Bytes{0x74, 0x2C}},
      {0x0000, "MOV A,#'''", Bytes{0x74, 0x27}},
      {0x1000, "CJNE A,#'0',$", Bytes{0xB4, 0x30, 0xFD}},
      {0x0000, "MOV A,#'AB'", kInvalid},
      {0x0000, "MOV A,#''", kInvalid},
      {0x0000, "MOV A,#'A", kInvalid},
      // Negative immediate values, stored as their two's complement.
      {0x0000, "MOV R0,#-1", Bytes{0x78, 0xFF}},
      {0x0000, "ADD A,#-128", Bytes{0x24, 0x80}},
      {0x0000, "ADD A,#-80H", Bytes{0x24, 0x80}},
      {0x0000, "ADD A,#-129", kInvalid},
      {0x0000, "MOV A,#-0", Bytes{0x74, 0x00}},
      {0x0000, "MOV DPTR,#-1", Bytes{0x90, 0xFF, 0xFF}},
      {0x0000, "MOV DPTR,#-32768", Bytes{0x90, 0x80, 0x00}},
      {0x0000, "MOV DPTR,#-32769", kInvalid},
      {0x0000, "MOV A,#--1", kInvalid},
      {0x0000, "MOV A,-1", kInvalid},  // a sign only before an immediate value
      {0x0000, "LJMP -1", kInvalid},
      // Binary numbers with a final B; a final H still makes hex of the same digits.
      {0x0000, "MOV A,#101B", Bytes{0x74, 0x05}},
      {0x0000, "MOV A,#0B", Bytes{0x74, 0x00}},
      {0x0000, "MOV A,#0BH", Bytes{0x74, 0x0B}},
      {0x0000, "MOV A,#101H", kInvalid},  // 101h does not fit a byte
      {0x0000, "MOV A,#11111111B", Bytes{0x74, 0xFF}},
      {0x0000, "MOV A,#100000000B", kInvalid},
      {0x0000, "MOV A,#102B", kInvalid},
      {0x0000, "MOV A,#B", kInvalid},
      {0x0000, "MOV A,#0B1H", Bytes{0x74, 0xB1}},
  };
  for (const EdgeCase& c : cases) {
    // The message carries the address because the same text appears at several addresses with
    // different results.
    EXPECT_EQ(Show(BytesOf(Assemble(c.text, c.address))), Show(c.bytes)) << c.text << " at " << HexWord(c.address);
  }
}

// Checks that a name counts only if its record fits the given mask and is of the right kind: a
// register where a byte is expected, a bit where a bit is expected. A byte.bit operand on a named
// register is worked out from its address, so ACC.6 gives E0h + 6 = E6h.
TEST_F(EngineTest, NamesOfTheSelectedMcuWhateverTheSymbolOption) {
  UseSymbols(kMaskC501);
  // The option governs what the disassembly shows. Turning it off here proves that typed names do
  // not depend on it.
  session.optionSymbols = false;  // names are accepted all the same
  const struct {
    // The type whose names are valid for this row, which may differ from the type chosen by
    // UseSymbols.
    uint16_t mask;
    const char* text;
    std::optional<Bytes> bytes;
  } cases[] = {
      {kMaskC501, "MOV A,ACC", Bytes{0xE5, 0xE0}},
      {kMaskC501, "PUSH ACC", Bytes{0xC0, 0xE0}},
      {kMaskUnknown, "MOV A,ACC", kInvalid},
      {kMaskUnknown, "PUSH ACC", kInvalid},
      {0, "PUSH ACC", kInvalid},
      {kMaskC501, "PUSH SP", Bytes{0xC0, 0x81}},
      {kMaskC515, "PUSH SP", kInvalid},       // SP belongs to the C501 only
      {kMaskC515, "PUSH SP2", Bytes{0xC0, 0x81}},
      {kMaskC515, "SETB IT0", Bytes{0xD2, 0x88}},
      {kMaskC501, "SETB IT0", kInvalid},
      {kMaskC501, "CLR ACC", kInvalid},        // a register where a bit belongs
      {kMaskC501, "PUSH TI", kInvalid},        // a bit where a register belongs
      {kMaskC501, "JB ACC,1234H", kInvalid},
      {kMaskC501, "MOV ACC.7,C", Bytes{0x92, 0xE7}},
      {kMaskC501, "MOV ACC.6,C", Bytes{0x92, 0xE6}},  // byte.bit of the SFR ACC
      {kMaskUnknown, "MOV ACC.6,C", kInvalid},  // ACC is no SFR of this type
      {kMaskUnknown, "MOV 0E0H.6,C", Bytes{0x92, 0xE6}},
      {kMaskC501, "SETB SP.0", kInvalid},        // SP at 81h is not bit-addressable
      {kMaskC501, "SETB MYVAR.0", kInvalid},     // nor is RAM at 30h
      {kMaskC501, "SETB ACC.8", kInvalid},
      {kMaskC501, "SETB TI.1", kInvalid},        // a bit has no bits
      {kMaskC501, "MOV C,ACC.7", Bytes{0xA2, 0xE7}},
      {kMaskC501, "ORL C,/ ACC.7", Bytes{0xA0, 0xE7}},
      {kMaskC501, "MOV A,ACCUMULATOR", kInvalid},
      {kMaskC501, "MOV A,AC C", Bytes{0xE5, 0xE0}},  // blanks go even inside names
      {kMaskC501, "SJMP ACC", kInvalid},       // the single-operand jumps take numbers only
      {kMaskC501, "LJMP ACC", kInvalid},
      {kMaskC501, "MOV ACC,C", kInvalid},
      {kMaskC501, "CJNE A,ACC,0003H", Bytes{0xB5, 0xE0, 0x00}},
      {kMaskC501, "CJNE R0,ACC,0003H", kInvalid},
  };
  // All rows are assembled at address 0, so 0003H is the address after a three-byte instruction
  // and gives the distance 00h.
  for (const auto& c : cases) {
    // The mask belongs in the message, because a text such as PUSH SP is accepted for one type and
    // refused for another.
    EXPECT_EQ(Show(BytesOf(AssembleLine(std::string(c.text) + " ", Names(c.mask), 0))), Show(c.bytes))
        << c.text << " mask " << c.mask;
  }
}

// A refused line says why where one operand is clearly at fault, and nothing else.
TEST_F(EngineTest, RefusedLinesSayWhyWhereTheyCan) {
  // The rows with MYVAR and SP need these names: "not a bit address" is expected for a register
  // that is known but has no bits, and an unknown name would not test that.
  UseSymbols(kMaskC501);
  const struct {
    const char* text;
    uint16_t address;
    // The exact reason, or an empty text where none may be given: for an unknown mnemonic, a wrong
    // number of operands, or a valid line.
    const char* reason;
  } cases[] = {
      {"SJMP 1000H", 0x0F7E, "target out of reach of SJMP"},
      {"JNZ 2000H", 0x1000, "target out of reach of JNZ"},
      {"CJNE A,#1,2000H", 0x1000, "target out of reach of CJNE"},
      {"DJNZ R2,0F00H", 0x1000, "target out of reach of DJNZ"},
      {"AJMP 0800H", 0x07FD, "target out of reach of AJMP"},
      {"ACALL 1800H", 0x1000, "target out of reach of ACALL"},
      {"MOV A,#256", 0x0000, "value out of range"},
      {"MOV A,#0FFFFH", 0x0000, "value out of range"},
      {"ADD A,300", 0x0000, "value out of range"},
      {"ANL 1234H,#1", 0x0000, "value out of range"},
      {"SETB 100H", 0x0000, "value out of range"},
      {"SETB MYVAR.0", 0x0000, "not a bit address"},
      {"MOV C,SP.1", 0x0000, "not a bit address"},
      {"ORL C,/30H.1", 0x0000, "not a bit address"},
      {"MOVE A,B", 0x0000, ""},
      {"MOV A,B,C", 0x0000, ""},
      {"INVAL", 0x0000, ""},
      {"MOV A,#12H", 0x0000, ""},  // valid: no reason
  };
  for (const auto& c : cases) {
    // The address is passed per row because reach depends on it: DJNZ R2,0F00H at 1000h counts
    // from 1002h and would need -102h, while a relative distance ends at -80h.
    EXPECT_EQ(AssembleLine(std::string(c.text) + " ", Names(kMaskC501), c.address).reason, c.reason) << c.text;
  }
}

// A symbol record may have an empty name, and a plain text comparison would then match it with a
// missing operand. The line would assemble with an address that nobody typed.
TEST_F(EngineTest, EmptyOperandNeverMatchesASymbolWithoutAName) {
  // The two blanks after 80 and after 90 leave the name field empty. The mask FFFF fits every
  // type, so the mask 1 used below cannot be what excludes these records.
  InstallSymbolTables(session, ParseSymbolText("[MCU]\nX 1\n[SFR]\n80  FFFF\n[SFB]\n90  FFFF\n"));
  // A match would turn the missing source into the register at 80h.
  EXPECT_FALSE(AssembleLine("MOV A, ", Names(1), 0).valid);
  EXPECT_FALSE(AssembleLine("INC ,A ", Names(1), 0).valid);
  // The same for the bit table: a match after the slash would give the bit 90h.
  EXPECT_FALSE(AssembleLine("ORL C,/ ", Names(1), 0).valid);
}

// Tests the number parser alone, without an instruction around it. Its result is limited to 16
// bits, and text that is no number or falls outside 0 to FFFFh gives no value.
TEST(ParseAsmNumber, DecimalHexBinaryCharacterOrHereUpToFFFFh) {
  const struct {
    const char* text;
    // Empty where the text must be refused. This keeps a refusal apart from the valid number 0.
    std::optional<uint16_t> value;
  } cases[] = {
      {"0", 0},          {"65535", 0xFFFF},   {"65536", {}},      {"0FFFFH", 0xFFFF}, {"10000H", {}},
      {"0H", 0},         {"9AH", 0x9A},       {"H", {}},          {"", {}},           {"A0H", {}},
      {"12G", {}},       {"1.5", {}},         {"0FFh", {}},       {"99999999999", {}}, {"FFFFFFFFFFH", {}},
      {"00000000001", 1}, {"4294967297", {}},
      {"0B", 0},         {"1B", 1},           {"101B", 5},        {"0BH", 0x0B},      {"1BH", 0x1B},
      {"2B", {}},        {"B", {}},           {"101b", {}},       {"1111111111111111B", 0xFFFF},
      {"10000000000000000B", {}},
      {"'A'", 0x41},     {"' '", 0x20},       {"'\xFF'", 0xFF},   {"'AB'", {}},       {"'A", {}},
      {"$", 0x1234},     {"$+1", 0x1235},     {"$-34H", 0x1200},  {"$+0EDCBH", 0xFFFF}, {"$+0EDCCH", {}},
      {"$-1235H", {}},   {"$1", {}},          {"$+", {}},         {"$+$", {}},        {"1$", {}},
  };
  // The second argument is the value of "$". With 1234h, "$+0EDCBH" reaches exactly FFFFh and is
  // accepted, "$+0EDCCH" would be 10000h and is refused, and "$-1235H" would fall below 0.
  for (const auto& c : cases) EXPECT_EQ(ParseAsmNumber(c.text, 0x1234), c.value) << '"' << c.text << '"';
}

// Port bits as the register maps name them: the byte a register of the selected type.
TEST_F(EngineTest, ByteDotBitOfNamedRegisters) {
  // The lines end in CR LF here, unlike in the other symbol texts of these tests. The bit section
  // is empty, so a bit such as ACC.7 cannot be found as a named bit and must be computed from the
  // register's address.
  InstallSymbolTables(session, ParseSymbolText("[MCU]\r\nX 0001\r\n[SFR]\r\n90 P1 0001\r\nB0 P3 0001\r\nE0 ACC 0001\r\n"
                                      "98 SCON 0001\r\n87 PCON 0001\r\n[SFB]\r\n"));
  // The bit address is the register's address plus the bit number: P1.3 is 90h + 3 = 93h and
  // SCON.1 is 98h + 1 = 99h. JB ACC.7,0200H at 01F0h counts from 01F3h, hence the distance 0Dh.
  const struct {
    uint16_t address;
    const char* text;
    std::optional<Bytes> bytes;
  } cases[] = {
      {0x0000, "MOV C,P1.3", Bytes{0xA2, 0x93}},
      {0x0000, "ORL C,/P3.2", Bytes{0xA0, 0xB2}},
      {0x01F0, "JB ACC.7,0200H", Bytes{0x20, 0xE7, 0x0D}},
      {0x0000, "SETB SCON.1", Bytes{0xD2, 0x99}},
      {0x0000, "MOV P1.0,C", Bytes{0x92, 0x90}},
      {0x0000, "SETB PCON.0", kInvalid},  // 87h is not bit-addressable
      {0x0000, "SETB P2.0", kInvalid},    // no register P2 in this type
      {0x0000, "MOV A,P1", Bytes{0xE5, 0x90}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(BytesOf(AssembleLine(std::string(c.text) + " ", Names(1), c.address))), Show(c.bytes)) << c.text;
  }
  // The records carry the mask 0001, which shares no bit with 2, so P1 is unknown although its
  // record is loaded.
  EXPECT_FALSE(AssembleLine("MOV C,P1.3 ", Names(2), 0).valid) << "the names of another type";
}

// The assembler refuses lower case, so typed text has to go through AssemblerCase first. It must
// leave a character constant alone, since 'a' and 'A' are different bytes.
TEST(AssemblerCase, UpperCaseExceptCharacterConstants) {
  const struct {
    const char* typed;
    // Only one character between two quotes counts as a constant. With two characters, or without
    // the closing quote, the text is raised like the rest of the line.
    const char* passed;
  } cases[] = {
      {"mov a,#12h", "MOV A,#12H"},
      {"mov a,#'a'", "MOV A,#'a'"},
      {"cjne a,#'x',$", "CJNE A,#'x',$"},
      {"mov a,#'ab'", "MOV A,#'AB'"},
      {"mov a,#'a", "MOV A,#'A"},
  };
  for (const auto& c : cases) EXPECT_EQ(AssemblerCase(c.typed), c.passed) << c.typed;
}

// The other tests append a blank to every line; this one shows that the parser does not rely on it
// to find the end of the mnemonic or of the last operand.
TEST_F(EngineTest, LineWithoutTheAppendedBlankStillAssembles) {
  EXPECT_EQ(Show(BytesOf(AssembleLine("NOP", {}, 0))), "00 ");
  // Several blanks between mnemonic and operand count as one separator. The expected text ends in
  // a blank because Show puts one after each byte.
  EXPECT_EQ(Show(BytesOf(AssembleLine("RL   A", {}, 0))), "23 ");
}

}  // namespace
}  // namespace vortan::test
