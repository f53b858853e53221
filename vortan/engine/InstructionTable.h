#pragma once
// The 8051 instruction set as constant tables: the mnemonic names, and one row per opcode byte
// with its mnemonic, operand kind, length, flow and what it writes. Everything that knows an
// instruction reads it here: the decoder and the printer, the one-line assembler, the
// tracer and its register tracker, the listings.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace vortan {

// Slots of MnemonicTable, alphabetical, INVAL last. JC has two slots: opcode 40h refers to
// kJcEntry, while the name search stops at kJc; both spell "JC".
enum class Mnemonic : uint8_t {
  kAcall, kAdd, kAddc, kAjmp, kAnl, kCjne, kClr, kCpl, kDa, kDec, kDiv, kDjnz,
  kInc, kJb, kJbc, kJc, kJcEntry, kJmp, kJnb, kJnc, kJnz, kJz, kLcall, kLjmp,
  kMov, kMovc, kMovx, kMul, kNop, kOrl, kPop, kPush, kRet, kReti, kRl, kRlc,
  kRr, kRrc, kSetb, kSjmp, kSubb, kSwap, kXch, kXchd, kXrl, kInval,
};
constexpr int kMnemonicCount = 46;

// A mnemonic as stored: a length and 5 character cells, the ones after the name blank, so
// that a line can take all five at once into a field of blanks.
struct MnemonicName {
  uint8_t length;
  char cells[5];
  constexpr std::string_view Text() const { return {cells, length}; }
};

namespace detail {
// A mnemonic of up to 5 letters as a length and its character cells.
template <size_t N>
constexpr MnemonicName M(const char (&text)[N]) {
  static_assert(N - 1 <= 5, "a mnemonic has at most 5 characters");
  MnemonicName name{static_cast<uint8_t>(N - 1), {' ', ' ', ' ', ' ', ' '}};
  for (size_t i = 0; i + 1 < N; ++i) name.cells[i] = text[i];
  return name;
}

// Slot n is Mnemonic n; opcode 40h uses the second "JC". Constants in the header, so that
// tables derived from them (the disassembler's line templates) are constants too.
inline constexpr std::array<MnemonicName, kMnemonicCount> kMnemonicRows = {
    M("ACALL"), M("ADD"), M("ADDC"), M("AJMP"), M("ANL"), M("CJNE"),
    M("CLR"), M("CPL"), M("DA"), M("DEC"), M("DIV"), M("DJNZ"),
    M("INC"), M("JB"), M("JBC"), M("JC"), M("JC"), M("JMP"),
    M("JNB"), M("JNC"), M("JNZ"), M("JZ"), M("LCALL"), M("LJMP"),
    M("MOV"), M("MOVC"), M("MOVX"), M("MUL"), M("NOP"), M("ORL"),
    M("POP"), M("PUSH"), M("RET"), M("RETI"), M("RL"), M("RLC"),
    M("RR"), M("RRC"), M("SETB"), M("SJMP"), M("SUBB"), M("SWAP"),
    M("XCH"), M("XCHD"), M("XRL"), M("INVAL"),
};
}  // namespace detail

inline constexpr const std::array<MnemonicName, kMnemonicCount>& MnemonicTable = detail::kMnemonicRows;
inline std::string_view MnemonicText(Mnemonic mnemonic) {
  return MnemonicTable[static_cast<size_t>(mnemonic)].Text();
}

// Which operands an instruction has, in which order, and which bytes supply them
// (OperandLayout.h spells each out). B0 is the opcode, B1 and B2 the bytes after it; Rn takes
// n from B0 bits 0-2, @Ri takes i from B0 bit 0. The numbers are those of the 8051 opcode
// tables this workbench has always used.
enum class OperandKind : uint8_t {
  kNoOperand = 0,       // none
  kAB = 1,              // AB
  kA = 2,               // A
  kAtRi = 3,            // @Ri
  kRn = 4,              // Rn
  kA_AtRi = 5,          // A,@Ri
  kAtRi_A = 6,          // @Ri,A
  kA_Rn = 7,            // A,Rn
  kRn_A = 8,            // Rn,A
  kAtADptr = 9,         // @A+DPTR
  kA_AtAPc = 10,        // A,@A+PC
  kA_AtADptr = 11,      // A,@A+DPTR
  kDptr = 12,           // DPTR
  kA_AtDptr = 13,       // A,@DPTR
  kAtDptr_A = 14,       // @DPTR,A
  kC = 15,              // C
  kDirect = 16,         // direct(B1)
  kAddr11 = 17,         // addr11 from B0 bits 5-7 and B1
  kA_Imm = 18,          // A,#data(B1)
  kA_Direct = 19,       // A,direct(B1)
  kRel = 20,            // rel(B1)
  kDirect_A = 21,       // direct(B1),A
  kC_Bit = 22,          // C,bit(B1)
  kAtRi_Imm = 23,       // @Ri,#data(B1)
  kRn_Imm = 24,         // Rn,#data(B1)
  kDirect_AtRi = 25,    // direct(B1),@Ri
  kDirect_Rn = 26,      // direct(B1),Rn
  kBit_C = 27,          // bit(B1),C
  kAtRi_Direct = 28,    // @Ri,direct(B1)
  kRn_Direct = 29,      // Rn,direct(B1)
  kC_NotBit = 30,       // C,/bit(B1)
  kBit = 31,            // bit(B1)
  kRn_Rel = 32,         // Rn,rel(B1)
  kAddr16 = 33,         // addr16, B1 high, B2 low
  kBit_Rel = 34,        // bit(B1),rel(B2)
  kDirect_Imm = 35,     // direct(B1),#data(B2)
  // 36 is used by no entry.
  kDirect_Direct = 37,  // direct(B2),direct(B1): the destination comes from the third byte
  kDptr_Imm16 = 38,     // DPTR,#data16, B1 high, B2 low
  kA_Imm_Rel = 39,      // A,#data(B1),rel(B2)
  kA_Direct_Rel = 40,   // A,direct(B1),rel(B2)
  kAtRi_Imm_Rel = 41,   // @Ri,#data(B1),rel(B2)
  kRn_Imm_Rel = 42,     // Rn,#data(B1),rel(B2)
  kDirect_Rel = 43,     // direct(B1),rel(B2)
};
constexpr int kOperandKindCount = 44;

// How control goes on after an instruction.
enum class Flow : uint8_t {
  kNext,       // to the next instruction
  kJump,       // to its target only (SJMP, AJMP, LJMP)
  kBranch,     // to its target or the next instruction (the conditional jumps, CJNE, DJNZ)
  kCall,       // to its target, and back to the next instruction (ACALL, LCALL)
  kReturn,     // to an address taken from the stack (RET, RETI)
  kComputed,   // to A + DPTR (JMP @A+DPTR)
  kUndefined,  // nowhere: the undefined opcode A5h
};

// What an instruction writes, one bit each. kDirect, kBit, kRn and kAtRi name the operand of
// that element that comes first in the operand layout (the destination); kCarry stands for
// the flags of PSW it sets; kStack for SP and the stack (PUSH, POP, the calls and returns).
enum WriteBit : uint16_t {
  kWritesA = 1 << 0,
  kWritesB = 1 << 1,
  kWritesCarry = 1 << 2,
  kWritesDirect = 1 << 3,
  kWritesBit = 1 << 4,
  kWritesRn = 1 << 5,
  kWritesAtRi = 1 << 6,
  kWritesDptr = 1 << 7,
  kWritesStack = 1 << 8,
  kWritesExternal = 1 << 9,  // external data memory (MOVX)
};

// One opcode: what the data sheet's opcode map says about it.
struct InstructionRow {
  Mnemonic mnemonic;
  uint8_t length;  // 1-3 bytes; 2 for the undefined A5h, which shows its next byte
  OperandKind kind;
  Flow flow;
  uint16_t writes;  // WriteBit values

  constexpr bool Writes(WriteBit what) const { return (writes & what) != 0; }
  constexpr bool operator==(const InstructionRow&) const = default;
};

namespace detail::instruction_rows {
using enum Mnemonic;
using enum OperandKind;
using enum Flow;
// Short names that keep each row on one line: W(ToA, ToCarry) writes A and the flags.
inline constexpr WriteBit ToA = kWritesA, ToB = kWritesB, ToCarry = kWritesCarry, ToDirect = kWritesDirect,
                          ToBit = kWritesBit, ToRn = kWritesRn, ToAtRi = kWritesAtRi, ToDptr = kWritesDptr,
                          ToStack = kWritesStack, ToExternal = kWritesExternal;
template <typename... Bits>
constexpr uint16_t W(Bits... bits) {
  return static_cast<uint16_t>((0 | ... | static_cast<uint16_t>(bits)));
}
constexpr InstructionRow R(Mnemonic mnemonic, int length, OperandKind kind, Flow flow, uint16_t writes) {
  return {mnemonic, static_cast<uint8_t>(length), kind, flow, writes};
}

// Row n is opcode n, as in the opcode map of the standard 8051; the register forms repeat
// their family's row, the register number comes from the opcode.
inline constexpr std::array<InstructionRow, 256> kInstructionRows = {{
    /* 00 */ R(kNop, 1, kNoOperand, kNext, W()),
    /* 01 */ R(kAjmp, 2, kAddr11, kJump, W()),
    /* 02 */ R(kLjmp, 3, kAddr16, kJump, W()),
    /* 03 */ R(kRr, 1, kA, kNext, W(ToA)),
    /* 04 */ R(kInc, 1, kA, kNext, W(ToA)),
    /* 05 */ R(kInc, 2, kDirect, kNext, W(ToDirect)),
    /* 06 */ R(kInc, 1, kAtRi, kNext, W(ToAtRi)),
    /* 07 */ R(kInc, 1, kAtRi, kNext, W(ToAtRi)),
    /* 08 */ R(kInc, 1, kRn, kNext, W(ToRn)),
    /* 09 */ R(kInc, 1, kRn, kNext, W(ToRn)),
    /* 0A */ R(kInc, 1, kRn, kNext, W(ToRn)),
    /* 0B */ R(kInc, 1, kRn, kNext, W(ToRn)),
    /* 0C */ R(kInc, 1, kRn, kNext, W(ToRn)),
    /* 0D */ R(kInc, 1, kRn, kNext, W(ToRn)),
    /* 0E */ R(kInc, 1, kRn, kNext, W(ToRn)),
    /* 0F */ R(kInc, 1, kRn, kNext, W(ToRn)),
    /* 10 */ R(kJbc, 3, kBit_Rel, kBranch, W(ToBit)),
    /* 11 */ R(kAcall, 2, kAddr11, kCall, W(ToStack)),
    /* 12 */ R(kLcall, 3, kAddr16, kCall, W(ToStack)),
    /* 13 */ R(kRrc, 1, kA, kNext, W(ToA, ToCarry)),
    /* 14 */ R(kDec, 1, kA, kNext, W(ToA)),
    /* 15 */ R(kDec, 2, kDirect, kNext, W(ToDirect)),
    /* 16 */ R(kDec, 1, kAtRi, kNext, W(ToAtRi)),
    /* 17 */ R(kDec, 1, kAtRi, kNext, W(ToAtRi)),
    /* 18 */ R(kDec, 1, kRn, kNext, W(ToRn)),
    /* 19 */ R(kDec, 1, kRn, kNext, W(ToRn)),
    /* 1A */ R(kDec, 1, kRn, kNext, W(ToRn)),
    /* 1B */ R(kDec, 1, kRn, kNext, W(ToRn)),
    /* 1C */ R(kDec, 1, kRn, kNext, W(ToRn)),
    /* 1D */ R(kDec, 1, kRn, kNext, W(ToRn)),
    /* 1E */ R(kDec, 1, kRn, kNext, W(ToRn)),
    /* 1F */ R(kDec, 1, kRn, kNext, W(ToRn)),
    /* 20 */ R(kJb, 3, kBit_Rel, kBranch, W()),
    /* 21 */ R(kAjmp, 2, kAddr11, kJump, W()),
    /* 22 */ R(kRet, 1, kNoOperand, kReturn, W(ToStack)),
    /* 23 */ R(kRl, 1, kA, kNext, W(ToA)),
    /* 24 */ R(kAdd, 2, kA_Imm, kNext, W(ToA, ToCarry)),
    /* 25 */ R(kAdd, 2, kA_Direct, kNext, W(ToA, ToCarry)),
    /* 26 */ R(kAdd, 1, kA_AtRi, kNext, W(ToA, ToCarry)),
    /* 27 */ R(kAdd, 1, kA_AtRi, kNext, W(ToA, ToCarry)),
    /* 28 */ R(kAdd, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 29 */ R(kAdd, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 2A */ R(kAdd, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 2B */ R(kAdd, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 2C */ R(kAdd, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 2D */ R(kAdd, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 2E */ R(kAdd, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 2F */ R(kAdd, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 30 */ R(kJnb, 3, kBit_Rel, kBranch, W()),
    /* 31 */ R(kAcall, 2, kAddr11, kCall, W(ToStack)),
    /* 32 */ R(kReti, 1, kNoOperand, kReturn, W(ToStack)),
    /* 33 */ R(kRlc, 1, kA, kNext, W(ToA, ToCarry)),
    /* 34 */ R(kAddc, 2, kA_Imm, kNext, W(ToA, ToCarry)),
    /* 35 */ R(kAddc, 2, kA_Direct, kNext, W(ToA, ToCarry)),
    /* 36 */ R(kAddc, 1, kA_AtRi, kNext, W(ToA, ToCarry)),
    /* 37 */ R(kAddc, 1, kA_AtRi, kNext, W(ToA, ToCarry)),
    /* 38 */ R(kAddc, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 39 */ R(kAddc, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 3A */ R(kAddc, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 3B */ R(kAddc, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 3C */ R(kAddc, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 3D */ R(kAddc, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 3E */ R(kAddc, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 3F */ R(kAddc, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 40 */ R(kJcEntry, 2, kRel, kBranch, W()),
    /* 41 */ R(kAjmp, 2, kAddr11, kJump, W()),
    /* 42 */ R(kOrl, 2, kDirect_A, kNext, W(ToDirect)),
    /* 43 */ R(kOrl, 3, kDirect_Imm, kNext, W(ToDirect)),
    /* 44 */ R(kOrl, 2, kA_Imm, kNext, W(ToA)),
    /* 45 */ R(kOrl, 2, kA_Direct, kNext, W(ToA)),
    /* 46 */ R(kOrl, 1, kA_AtRi, kNext, W(ToA)),
    /* 47 */ R(kOrl, 1, kA_AtRi, kNext, W(ToA)),
    /* 48 */ R(kOrl, 1, kA_Rn, kNext, W(ToA)),
    /* 49 */ R(kOrl, 1, kA_Rn, kNext, W(ToA)),
    /* 4A */ R(kOrl, 1, kA_Rn, kNext, W(ToA)),
    /* 4B */ R(kOrl, 1, kA_Rn, kNext, W(ToA)),
    /* 4C */ R(kOrl, 1, kA_Rn, kNext, W(ToA)),
    /* 4D */ R(kOrl, 1, kA_Rn, kNext, W(ToA)),
    /* 4E */ R(kOrl, 1, kA_Rn, kNext, W(ToA)),
    /* 4F */ R(kOrl, 1, kA_Rn, kNext, W(ToA)),
    /* 50 */ R(kJnc, 2, kRel, kBranch, W()),
    /* 51 */ R(kAcall, 2, kAddr11, kCall, W(ToStack)),
    /* 52 */ R(kAnl, 2, kDirect_A, kNext, W(ToDirect)),
    /* 53 */ R(kAnl, 3, kDirect_Imm, kNext, W(ToDirect)),
    /* 54 */ R(kAnl, 2, kA_Imm, kNext, W(ToA)),
    /* 55 */ R(kAnl, 2, kA_Direct, kNext, W(ToA)),
    /* 56 */ R(kAnl, 1, kA_AtRi, kNext, W(ToA)),
    /* 57 */ R(kAnl, 1, kA_AtRi, kNext, W(ToA)),
    /* 58 */ R(kAnl, 1, kA_Rn, kNext, W(ToA)),
    /* 59 */ R(kAnl, 1, kA_Rn, kNext, W(ToA)),
    /* 5A */ R(kAnl, 1, kA_Rn, kNext, W(ToA)),
    /* 5B */ R(kAnl, 1, kA_Rn, kNext, W(ToA)),
    /* 5C */ R(kAnl, 1, kA_Rn, kNext, W(ToA)),
    /* 5D */ R(kAnl, 1, kA_Rn, kNext, W(ToA)),
    /* 5E */ R(kAnl, 1, kA_Rn, kNext, W(ToA)),
    /* 5F */ R(kAnl, 1, kA_Rn, kNext, W(ToA)),
    /* 60 */ R(kJz, 2, kRel, kBranch, W()),
    /* 61 */ R(kAjmp, 2, kAddr11, kJump, W()),
    /* 62 */ R(kXrl, 2, kDirect_A, kNext, W(ToDirect)),
    /* 63 */ R(kXrl, 3, kDirect_Imm, kNext, W(ToDirect)),
    /* 64 */ R(kXrl, 2, kA_Imm, kNext, W(ToA)),
    /* 65 */ R(kXrl, 2, kA_Direct, kNext, W(ToA)),
    /* 66 */ R(kXrl, 1, kA_AtRi, kNext, W(ToA)),
    /* 67 */ R(kXrl, 1, kA_AtRi, kNext, W(ToA)),
    /* 68 */ R(kXrl, 1, kA_Rn, kNext, W(ToA)),
    /* 69 */ R(kXrl, 1, kA_Rn, kNext, W(ToA)),
    /* 6A */ R(kXrl, 1, kA_Rn, kNext, W(ToA)),
    /* 6B */ R(kXrl, 1, kA_Rn, kNext, W(ToA)),
    /* 6C */ R(kXrl, 1, kA_Rn, kNext, W(ToA)),
    /* 6D */ R(kXrl, 1, kA_Rn, kNext, W(ToA)),
    /* 6E */ R(kXrl, 1, kA_Rn, kNext, W(ToA)),
    /* 6F */ R(kXrl, 1, kA_Rn, kNext, W(ToA)),
    /* 70 */ R(kJnz, 2, kRel, kBranch, W()),
    /* 71 */ R(kAcall, 2, kAddr11, kCall, W(ToStack)),
    /* 72 */ R(kOrl, 2, kC_Bit, kNext, W(ToCarry)),
    /* 73 */ R(kJmp, 1, kAtADptr, kComputed, W()),
    /* 74 */ R(kMov, 2, kA_Imm, kNext, W(ToA)),
    /* 75 */ R(kMov, 3, kDirect_Imm, kNext, W(ToDirect)),
    /* 76 */ R(kMov, 2, kAtRi_Imm, kNext, W(ToAtRi)),
    /* 77 */ R(kMov, 2, kAtRi_Imm, kNext, W(ToAtRi)),
    /* 78 */ R(kMov, 2, kRn_Imm, kNext, W(ToRn)),
    /* 79 */ R(kMov, 2, kRn_Imm, kNext, W(ToRn)),
    /* 7A */ R(kMov, 2, kRn_Imm, kNext, W(ToRn)),
    /* 7B */ R(kMov, 2, kRn_Imm, kNext, W(ToRn)),
    /* 7C */ R(kMov, 2, kRn_Imm, kNext, W(ToRn)),
    /* 7D */ R(kMov, 2, kRn_Imm, kNext, W(ToRn)),
    /* 7E */ R(kMov, 2, kRn_Imm, kNext, W(ToRn)),
    /* 7F */ R(kMov, 2, kRn_Imm, kNext, W(ToRn)),
    /* 80 */ R(kSjmp, 2, kRel, kJump, W()),
    /* 81 */ R(kAjmp, 2, kAddr11, kJump, W()),
    /* 82 */ R(kAnl, 2, kC_Bit, kNext, W(ToCarry)),
    /* 83 */ R(kMovc, 1, kA_AtAPc, kNext, W(ToA)),
    /* 84 */ R(kDiv, 1, kAB, kNext, W(ToA, ToB, ToCarry)),
    /* 85 */ R(kMov, 3, kDirect_Direct, kNext, W(ToDirect)),
    /* 86 */ R(kMov, 2, kDirect_AtRi, kNext, W(ToDirect)),
    /* 87 */ R(kMov, 2, kDirect_AtRi, kNext, W(ToDirect)),
    /* 88 */ R(kMov, 2, kDirect_Rn, kNext, W(ToDirect)),
    /* 89 */ R(kMov, 2, kDirect_Rn, kNext, W(ToDirect)),
    /* 8A */ R(kMov, 2, kDirect_Rn, kNext, W(ToDirect)),
    /* 8B */ R(kMov, 2, kDirect_Rn, kNext, W(ToDirect)),
    /* 8C */ R(kMov, 2, kDirect_Rn, kNext, W(ToDirect)),
    /* 8D */ R(kMov, 2, kDirect_Rn, kNext, W(ToDirect)),
    /* 8E */ R(kMov, 2, kDirect_Rn, kNext, W(ToDirect)),
    /* 8F */ R(kMov, 2, kDirect_Rn, kNext, W(ToDirect)),
    /* 90 */ R(kMov, 3, kDptr_Imm16, kNext, W(ToDptr)),
    /* 91 */ R(kAcall, 2, kAddr11, kCall, W(ToStack)),
    /* 92 */ R(kMov, 2, kBit_C, kNext, W(ToBit)),
    /* 93 */ R(kMovc, 1, kA_AtADptr, kNext, W(ToA)),
    /* 94 */ R(kSubb, 2, kA_Imm, kNext, W(ToA, ToCarry)),
    /* 95 */ R(kSubb, 2, kA_Direct, kNext, W(ToA, ToCarry)),
    /* 96 */ R(kSubb, 1, kA_AtRi, kNext, W(ToA, ToCarry)),
    /* 97 */ R(kSubb, 1, kA_AtRi, kNext, W(ToA, ToCarry)),
    /* 98 */ R(kSubb, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 99 */ R(kSubb, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 9A */ R(kSubb, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 9B */ R(kSubb, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 9C */ R(kSubb, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 9D */ R(kSubb, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 9E */ R(kSubb, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* 9F */ R(kSubb, 1, kA_Rn, kNext, W(ToA, ToCarry)),
    /* A0 */ R(kOrl, 2, kC_NotBit, kNext, W(ToCarry)),
    /* A1 */ R(kAjmp, 2, kAddr11, kJump, W()),
    /* A2 */ R(kMov, 2, kC_Bit, kNext, W(ToCarry)),
    /* A3 */ R(kInc, 1, kDptr, kNext, W(ToDptr)),
    /* A4 */ R(kMul, 1, kAB, kNext, W(ToA, ToB, ToCarry)),
    /* A5 */ R(kInval, 2, kNoOperand, kUndefined, W()),
    /* A6 */ R(kMov, 2, kAtRi_Direct, kNext, W(ToAtRi)),
    /* A7 */ R(kMov, 2, kAtRi_Direct, kNext, W(ToAtRi)),
    /* A8 */ R(kMov, 2, kRn_Direct, kNext, W(ToRn)),
    /* A9 */ R(kMov, 2, kRn_Direct, kNext, W(ToRn)),
    /* AA */ R(kMov, 2, kRn_Direct, kNext, W(ToRn)),
    /* AB */ R(kMov, 2, kRn_Direct, kNext, W(ToRn)),
    /* AC */ R(kMov, 2, kRn_Direct, kNext, W(ToRn)),
    /* AD */ R(kMov, 2, kRn_Direct, kNext, W(ToRn)),
    /* AE */ R(kMov, 2, kRn_Direct, kNext, W(ToRn)),
    /* AF */ R(kMov, 2, kRn_Direct, kNext, W(ToRn)),
    /* B0 */ R(kAnl, 2, kC_NotBit, kNext, W(ToCarry)),
    /* B1 */ R(kAcall, 2, kAddr11, kCall, W(ToStack)),
    /* B2 */ R(kCpl, 2, kBit, kNext, W(ToBit)),
    /* B3 */ R(kCpl, 1, kC, kNext, W(ToCarry)),
    /* B4 */ R(kCjne, 3, kA_Imm_Rel, kBranch, W(ToCarry)),
    /* B5 */ R(kCjne, 3, kA_Direct_Rel, kBranch, W(ToCarry)),
    /* B6 */ R(kCjne, 3, kAtRi_Imm_Rel, kBranch, W(ToCarry)),
    /* B7 */ R(kCjne, 3, kAtRi_Imm_Rel, kBranch, W(ToCarry)),
    /* B8 */ R(kCjne, 3, kRn_Imm_Rel, kBranch, W(ToCarry)),
    /* B9 */ R(kCjne, 3, kRn_Imm_Rel, kBranch, W(ToCarry)),
    /* BA */ R(kCjne, 3, kRn_Imm_Rel, kBranch, W(ToCarry)),
    /* BB */ R(kCjne, 3, kRn_Imm_Rel, kBranch, W(ToCarry)),
    /* BC */ R(kCjne, 3, kRn_Imm_Rel, kBranch, W(ToCarry)),
    /* BD */ R(kCjne, 3, kRn_Imm_Rel, kBranch, W(ToCarry)),
    /* BE */ R(kCjne, 3, kRn_Imm_Rel, kBranch, W(ToCarry)),
    /* BF */ R(kCjne, 3, kRn_Imm_Rel, kBranch, W(ToCarry)),
    /* C0 */ R(kPush, 2, kDirect, kNext, W(ToStack)),
    /* C1 */ R(kAjmp, 2, kAddr11, kJump, W()),
    /* C2 */ R(kClr, 2, kBit, kNext, W(ToBit)),
    /* C3 */ R(kClr, 1, kC, kNext, W(ToCarry)),
    /* C4 */ R(kSwap, 1, kA, kNext, W(ToA)),
    /* C5 */ R(kXch, 2, kA_Direct, kNext, W(ToA, ToDirect)),
    /* C6 */ R(kXch, 1, kA_AtRi, kNext, W(ToA, ToAtRi)),
    /* C7 */ R(kXch, 1, kA_AtRi, kNext, W(ToA, ToAtRi)),
    /* C8 */ R(kXch, 1, kA_Rn, kNext, W(ToA, ToRn)),
    /* C9 */ R(kXch, 1, kA_Rn, kNext, W(ToA, ToRn)),
    /* CA */ R(kXch, 1, kA_Rn, kNext, W(ToA, ToRn)),
    /* CB */ R(kXch, 1, kA_Rn, kNext, W(ToA, ToRn)),
    /* CC */ R(kXch, 1, kA_Rn, kNext, W(ToA, ToRn)),
    /* CD */ R(kXch, 1, kA_Rn, kNext, W(ToA, ToRn)),
    /* CE */ R(kXch, 1, kA_Rn, kNext, W(ToA, ToRn)),
    /* CF */ R(kXch, 1, kA_Rn, kNext, W(ToA, ToRn)),
    /* D0 */ R(kPop, 2, kDirect, kNext, W(ToDirect, ToStack)),
    /* D1 */ R(kAcall, 2, kAddr11, kCall, W(ToStack)),
    /* D2 */ R(kSetb, 2, kBit, kNext, W(ToBit)),
    /* D3 */ R(kSetb, 1, kC, kNext, W(ToCarry)),
    /* D4 */ R(kDa, 1, kA, kNext, W(ToA, ToCarry)),
    /* D5 */ R(kDjnz, 3, kDirect_Rel, kBranch, W(ToDirect)),
    /* D6 */ R(kXchd, 1, kA_AtRi, kNext, W(ToA, ToAtRi)),
    /* D7 */ R(kXchd, 1, kA_AtRi, kNext, W(ToA, ToAtRi)),
    /* D8 */ R(kDjnz, 2, kRn_Rel, kBranch, W(ToRn)),
    /* D9 */ R(kDjnz, 2, kRn_Rel, kBranch, W(ToRn)),
    /* DA */ R(kDjnz, 2, kRn_Rel, kBranch, W(ToRn)),
    /* DB */ R(kDjnz, 2, kRn_Rel, kBranch, W(ToRn)),
    /* DC */ R(kDjnz, 2, kRn_Rel, kBranch, W(ToRn)),
    /* DD */ R(kDjnz, 2, kRn_Rel, kBranch, W(ToRn)),
    /* DE */ R(kDjnz, 2, kRn_Rel, kBranch, W(ToRn)),
    /* DF */ R(kDjnz, 2, kRn_Rel, kBranch, W(ToRn)),
    /* E0 */ R(kMovx, 1, kA_AtDptr, kNext, W(ToA)),
    /* E1 */ R(kAjmp, 2, kAddr11, kJump, W()),
    /* E2 */ R(kMovx, 1, kA_AtRi, kNext, W(ToA)),
    /* E3 */ R(kMovx, 1, kA_AtRi, kNext, W(ToA)),
    /* E4 */ R(kClr, 1, kA, kNext, W(ToA)),
    /* E5 */ R(kMov, 2, kA_Direct, kNext, W(ToA)),
    /* E6 */ R(kMov, 1, kA_AtRi, kNext, W(ToA)),
    /* E7 */ R(kMov, 1, kA_AtRi, kNext, W(ToA)),
    /* E8 */ R(kMov, 1, kA_Rn, kNext, W(ToA)),
    /* E9 */ R(kMov, 1, kA_Rn, kNext, W(ToA)),
    /* EA */ R(kMov, 1, kA_Rn, kNext, W(ToA)),
    /* EB */ R(kMov, 1, kA_Rn, kNext, W(ToA)),
    /* EC */ R(kMov, 1, kA_Rn, kNext, W(ToA)),
    /* ED */ R(kMov, 1, kA_Rn, kNext, W(ToA)),
    /* EE */ R(kMov, 1, kA_Rn, kNext, W(ToA)),
    /* EF */ R(kMov, 1, kA_Rn, kNext, W(ToA)),
    /* F0 */ R(kMovx, 1, kAtDptr_A, kNext, W(ToExternal)),
    /* F1 */ R(kAcall, 2, kAddr11, kCall, W(ToStack)),
    /* F2 */ R(kMovx, 1, kAtRi_A, kNext, W(ToExternal)),
    /* F3 */ R(kMovx, 1, kAtRi_A, kNext, W(ToExternal)),
    /* F4 */ R(kCpl, 1, kA, kNext, W(ToA)),
    /* F5 */ R(kMov, 2, kDirect_A, kNext, W(ToDirect)),
    /* F6 */ R(kMov, 1, kAtRi_A, kNext, W(ToAtRi)),
    /* F7 */ R(kMov, 1, kAtRi_A, kNext, W(ToAtRi)),
    /* F8 */ R(kMov, 1, kRn_A, kNext, W(ToRn)),
    /* F9 */ R(kMov, 1, kRn_A, kNext, W(ToRn)),
    /* FA */ R(kMov, 1, kRn_A, kNext, W(ToRn)),
    /* FB */ R(kMov, 1, kRn_A, kNext, W(ToRn)),
    /* FC */ R(kMov, 1, kRn_A, kNext, W(ToRn)),
    /* FD */ R(kMov, 1, kRn_A, kNext, W(ToRn)),
    /* FE */ R(kMov, 1, kRn_A, kNext, W(ToRn)),
    /* FF */ R(kMov, 1, kRn_A, kNext, W(ToRn)),
}};
}  // namespace detail::instruction_rows

// The rows of all 256 opcodes.
inline constexpr const std::array<InstructionRow, 256>& InstructionTable = detail::instruction_rows::kInstructionRows;
constexpr const InstructionRow& RowOf(uint8_t opcode) { return InstructionTable[opcode]; }

// The direct addresses of the registers the instruction set works on besides R0-R7: what an
// instruction writes through these addresses is what it writes to A, B, DPTR, SP and the flags.
namespace sfr {
inline constexpr uint8_t kAcc = 0xE0, kB = 0xF0, kDpl = 0x82, kDph = 0x83, kSp = 0x81, kPsw = 0xD0;
}  // namespace sfr

// Bytes of the instruction that starts with `opcode`: 1, 2 or 3 (2 for the undefined A5h).
int InstructionLength(uint8_t opcode);

// The opcodes whose entry names `mnemonic`, ascending; both JC slots give opcode 40h.
std::span<const uint8_t> OpcodesOfMnemonic(Mnemonic mnemonic);

// The slot whose text equals `word` exactly (whole text, case-sensitive; the caller upper-cases),
// searched from slot 0 in order, so "JC" gives kJc. Nothing when no slot matches.
std::optional<Mnemonic> FindMnemonic(std::string_view word);

}  // namespace vortan
