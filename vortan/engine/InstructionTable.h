#pragma once
// The 8051 instruction set as two constant tables: the mnemonic names and one packed word per
// opcode byte. The disassembler turns bytes into text with them, the views and the LOG listing
// step from instruction to instruction with the length field, and the one-line assembler finds
// the typed mnemonic and the encodings in them.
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
extern const std::array<MnemonicName, kMnemonicCount> MnemonicTable;
inline std::string_view MnemonicText(Mnemonic mnemonic) {
  return MnemonicTable[static_cast<size_t>(mnemonic)].Text();
}

// Which operands an instruction has, in which order, and which bytes supply them.
// B0 is the opcode, B1 and B2 the bytes after it; Rn takes n from B0 bits 0-2, @Ri takes i
// from B0 bit 0. The numbers are fixed: they are stored in the instruction table.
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

// One word per opcode: bits 0-1 length (1-3), bits 2-7 mnemonic slot, bits 8-15 operand kind.
extern const std::array<uint16_t, 256> InstructionTable;

constexpr uint16_t PackEntry(int length, Mnemonic mnemonic, OperandKind kind) {
  return static_cast<uint16_t>(length | (static_cast<int>(mnemonic) << 2) | (static_cast<int>(kind) << 8));
}
constexpr int EntryLength(uint16_t entry) { return entry & 0x03; }
constexpr Mnemonic EntryMnemonic(uint16_t entry) { return static_cast<Mnemonic>((entry >> 2) & 0x3F); }
constexpr OperandKind EntryKind(uint16_t entry) { return static_cast<OperandKind>(entry >> 8); }

// Bytes of the instruction that starts with `opcode`: 1, 2 or 3 (2 for the undefined A5h).
int InstructionLength(uint8_t opcode);

// The opcodes whose entry names `mnemonic`, ascending; both JC slots give opcode 40h.
std::span<const uint8_t> OpcodesOfMnemonic(Mnemonic mnemonic);

// The slot whose text equals `word` exactly (whole text, case-sensitive; the caller upper-cases),
// searched from slot 0 in order, so "JC" gives kJc. Nothing when no slot matches.
std::optional<Mnemonic> FindMnemonic(std::string_view word);

}  // namespace vortan
