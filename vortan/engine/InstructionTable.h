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

constexpr uint16_t PackEntry(int length, Mnemonic mnemonic, OperandKind kind) {
  return static_cast<uint16_t>(length | (static_cast<int>(mnemonic) << 2) | (static_cast<int>(kind) << 8));
}

namespace detail::instruction_rows {
// A shorthand that keeps each row of the table on one line.
constexpr uint16_t E(int length, Mnemonic mnemonic, OperandKind kind) { return PackEntry(length, mnemonic, kind); }
using enum Mnemonic;
using enum OperandKind;

// Row n is opcode n, as in the opcode map of the standard 8051; the register forms repeat
// their family's word, the register number comes from the opcode when shown.
inline constexpr std::array<uint16_t, 256> kInstructionRows = {
    /* 00 */ E(1, kNop, kNoOperand),       /* 01 */ E(2, kAjmp, kAddr11),
    /* 02 */ E(3, kLjmp, kAddr16),         /* 03 */ E(1, kRr, kA),
    /* 04 */ E(1, kInc, kA),               /* 05 */ E(2, kInc, kDirect),
    /* 06 */ E(1, kInc, kAtRi),            /* 07 */ E(1, kInc, kAtRi),
    /* 08 */ E(1, kInc, kRn),              /* 09 */ E(1, kInc, kRn),
    /* 0A */ E(1, kInc, kRn),              /* 0B */ E(1, kInc, kRn),
    /* 0C */ E(1, kInc, kRn),              /* 0D */ E(1, kInc, kRn),
    /* 0E */ E(1, kInc, kRn),              /* 0F */ E(1, kInc, kRn),

    /* 10 */ E(3, kJbc, kBit_Rel),         /* 11 */ E(2, kAcall, kAddr11),
    /* 12 */ E(3, kLcall, kAddr16),        /* 13 */ E(1, kRrc, kA),
    /* 14 */ E(1, kDec, kA),               /* 15 */ E(2, kDec, kDirect),
    /* 16 */ E(1, kDec, kAtRi),            /* 17 */ E(1, kDec, kAtRi),
    /* 18 */ E(1, kDec, kRn),              /* 19 */ E(1, kDec, kRn),
    /* 1A */ E(1, kDec, kRn),              /* 1B */ E(1, kDec, kRn),
    /* 1C */ E(1, kDec, kRn),              /* 1D */ E(1, kDec, kRn),
    /* 1E */ E(1, kDec, kRn),              /* 1F */ E(1, kDec, kRn),

    /* 20 */ E(3, kJb, kBit_Rel),          /* 21 */ E(2, kAjmp, kAddr11),
    /* 22 */ E(1, kRet, kNoOperand),       /* 23 */ E(1, kRl, kA),
    /* 24 */ E(2, kAdd, kA_Imm),           /* 25 */ E(2, kAdd, kA_Direct),
    /* 26 */ E(1, kAdd, kA_AtRi),          /* 27 */ E(1, kAdd, kA_AtRi),
    /* 28 */ E(1, kAdd, kA_Rn),            /* 29 */ E(1, kAdd, kA_Rn),
    /* 2A */ E(1, kAdd, kA_Rn),            /* 2B */ E(1, kAdd, kA_Rn),
    /* 2C */ E(1, kAdd, kA_Rn),            /* 2D */ E(1, kAdd, kA_Rn),
    /* 2E */ E(1, kAdd, kA_Rn),            /* 2F */ E(1, kAdd, kA_Rn),

    /* 30 */ E(3, kJnb, kBit_Rel),         /* 31 */ E(2, kAcall, kAddr11),
    /* 32 */ E(1, kReti, kNoOperand),      /* 33 */ E(1, kRlc, kA),
    /* 34 */ E(2, kAddc, kA_Imm),          /* 35 */ E(2, kAddc, kA_Direct),
    /* 36 */ E(1, kAddc, kA_AtRi),         /* 37 */ E(1, kAddc, kA_AtRi),
    /* 38 */ E(1, kAddc, kA_Rn),           /* 39 */ E(1, kAddc, kA_Rn),
    /* 3A */ E(1, kAddc, kA_Rn),           /* 3B */ E(1, kAddc, kA_Rn),
    /* 3C */ E(1, kAddc, kA_Rn),           /* 3D */ E(1, kAddc, kA_Rn),
    /* 3E */ E(1, kAddc, kA_Rn),           /* 3F */ E(1, kAddc, kA_Rn),

    /* 40 */ E(2, kJcEntry, kRel),         /* 41 */ E(2, kAjmp, kAddr11),
    /* 42 */ E(2, kOrl, kDirect_A),        /* 43 */ E(3, kOrl, kDirect_Imm),
    /* 44 */ E(2, kOrl, kA_Imm),           /* 45 */ E(2, kOrl, kA_Direct),
    /* 46 */ E(1, kOrl, kA_AtRi),          /* 47 */ E(1, kOrl, kA_AtRi),
    /* 48 */ E(1, kOrl, kA_Rn),            /* 49 */ E(1, kOrl, kA_Rn),
    /* 4A */ E(1, kOrl, kA_Rn),            /* 4B */ E(1, kOrl, kA_Rn),
    /* 4C */ E(1, kOrl, kA_Rn),            /* 4D */ E(1, kOrl, kA_Rn),
    /* 4E */ E(1, kOrl, kA_Rn),            /* 4F */ E(1, kOrl, kA_Rn),

    /* 50 */ E(2, kJnc, kRel),             /* 51 */ E(2, kAcall, kAddr11),
    /* 52 */ E(2, kAnl, kDirect_A),        /* 53 */ E(3, kAnl, kDirect_Imm),
    /* 54 */ E(2, kAnl, kA_Imm),           /* 55 */ E(2, kAnl, kA_Direct),
    /* 56 */ E(1, kAnl, kA_AtRi),          /* 57 */ E(1, kAnl, kA_AtRi),
    /* 58 */ E(1, kAnl, kA_Rn),            /* 59 */ E(1, kAnl, kA_Rn),
    /* 5A */ E(1, kAnl, kA_Rn),            /* 5B */ E(1, kAnl, kA_Rn),
    /* 5C */ E(1, kAnl, kA_Rn),            /* 5D */ E(1, kAnl, kA_Rn),
    /* 5E */ E(1, kAnl, kA_Rn),            /* 5F */ E(1, kAnl, kA_Rn),

    /* 60 */ E(2, kJz, kRel),              /* 61 */ E(2, kAjmp, kAddr11),
    /* 62 */ E(2, kXrl, kDirect_A),        /* 63 */ E(3, kXrl, kDirect_Imm),
    /* 64 */ E(2, kXrl, kA_Imm),           /* 65 */ E(2, kXrl, kA_Direct),
    /* 66 */ E(1, kXrl, kA_AtRi),          /* 67 */ E(1, kXrl, kA_AtRi),
    /* 68 */ E(1, kXrl, kA_Rn),            /* 69 */ E(1, kXrl, kA_Rn),
    /* 6A */ E(1, kXrl, kA_Rn),            /* 6B */ E(1, kXrl, kA_Rn),
    /* 6C */ E(1, kXrl, kA_Rn),            /* 6D */ E(1, kXrl, kA_Rn),
    /* 6E */ E(1, kXrl, kA_Rn),            /* 6F */ E(1, kXrl, kA_Rn),

    /* 70 */ E(2, kJnz, kRel),             /* 71 */ E(2, kAcall, kAddr11),
    /* 72 */ E(2, kOrl, kC_Bit),           /* 73 */ E(1, kJmp, kAtADptr),
    /* 74 */ E(2, kMov, kA_Imm),           /* 75 */ E(3, kMov, kDirect_Imm),
    /* 76 */ E(2, kMov, kAtRi_Imm),        /* 77 */ E(2, kMov, kAtRi_Imm),
    /* 78 */ E(2, kMov, kRn_Imm),          /* 79 */ E(2, kMov, kRn_Imm),
    /* 7A */ E(2, kMov, kRn_Imm),          /* 7B */ E(2, kMov, kRn_Imm),
    /* 7C */ E(2, kMov, kRn_Imm),          /* 7D */ E(2, kMov, kRn_Imm),
    /* 7E */ E(2, kMov, kRn_Imm),          /* 7F */ E(2, kMov, kRn_Imm),

    /* 80 */ E(2, kSjmp, kRel),            /* 81 */ E(2, kAjmp, kAddr11),
    /* 82 */ E(2, kAnl, kC_Bit),           /* 83 */ E(1, kMovc, kA_AtAPc),
    /* 84 */ E(1, kDiv, kAB),              /* 85 */ E(3, kMov, kDirect_Direct),
    /* 86 */ E(2, kMov, kDirect_AtRi),     /* 87 */ E(2, kMov, kDirect_AtRi),
    /* 88 */ E(2, kMov, kDirect_Rn),       /* 89 */ E(2, kMov, kDirect_Rn),
    /* 8A */ E(2, kMov, kDirect_Rn),       /* 8B */ E(2, kMov, kDirect_Rn),
    /* 8C */ E(2, kMov, kDirect_Rn),       /* 8D */ E(2, kMov, kDirect_Rn),
    /* 8E */ E(2, kMov, kDirect_Rn),       /* 8F */ E(2, kMov, kDirect_Rn),

    /* 90 */ E(3, kMov, kDptr_Imm16),      /* 91 */ E(2, kAcall, kAddr11),
    /* 92 */ E(2, kMov, kBit_C),           /* 93 */ E(1, kMovc, kA_AtADptr),
    /* 94 */ E(2, kSubb, kA_Imm),          /* 95 */ E(2, kSubb, kA_Direct),
    /* 96 */ E(1, kSubb, kA_AtRi),         /* 97 */ E(1, kSubb, kA_AtRi),
    /* 98 */ E(1, kSubb, kA_Rn),           /* 99 */ E(1, kSubb, kA_Rn),
    /* 9A */ E(1, kSubb, kA_Rn),           /* 9B */ E(1, kSubb, kA_Rn),
    /* 9C */ E(1, kSubb, kA_Rn),           /* 9D */ E(1, kSubb, kA_Rn),
    /* 9E */ E(1, kSubb, kA_Rn),           /* 9F */ E(1, kSubb, kA_Rn),

    /* A0 */ E(2, kOrl, kC_NotBit),        /* A1 */ E(2, kAjmp, kAddr11),
    /* A2 */ E(2, kMov, kC_Bit),           /* A3 */ E(1, kInc, kDptr),
    /* A4 */ E(1, kMul, kAB),              /* A5 */ E(2, kInval, kNoOperand),
    /* A6 */ E(2, kMov, kAtRi_Direct),     /* A7 */ E(2, kMov, kAtRi_Direct),
    /* A8 */ E(2, kMov, kRn_Direct),       /* A9 */ E(2, kMov, kRn_Direct),
    /* AA */ E(2, kMov, kRn_Direct),       /* AB */ E(2, kMov, kRn_Direct),
    /* AC */ E(2, kMov, kRn_Direct),       /* AD */ E(2, kMov, kRn_Direct),
    /* AE */ E(2, kMov, kRn_Direct),       /* AF */ E(2, kMov, kRn_Direct),

    /* B0 */ E(2, kAnl, kC_NotBit),        /* B1 */ E(2, kAcall, kAddr11),
    /* B2 */ E(2, kCpl, kBit),             /* B3 */ E(1, kCpl, kC),
    /* B4 */ E(3, kCjne, kA_Imm_Rel),      /* B5 */ E(3, kCjne, kA_Direct_Rel),
    /* B6 */ E(3, kCjne, kAtRi_Imm_Rel),   /* B7 */ E(3, kCjne, kAtRi_Imm_Rel),
    /* B8 */ E(3, kCjne, kRn_Imm_Rel),     /* B9 */ E(3, kCjne, kRn_Imm_Rel),
    /* BA */ E(3, kCjne, kRn_Imm_Rel),     /* BB */ E(3, kCjne, kRn_Imm_Rel),
    /* BC */ E(3, kCjne, kRn_Imm_Rel),     /* BD */ E(3, kCjne, kRn_Imm_Rel),
    /* BE */ E(3, kCjne, kRn_Imm_Rel),     /* BF */ E(3, kCjne, kRn_Imm_Rel),

    /* C0 */ E(2, kPush, kDirect),         /* C1 */ E(2, kAjmp, kAddr11),
    /* C2 */ E(2, kClr, kBit),             /* C3 */ E(1, kClr, kC),
    /* C4 */ E(1, kSwap, kA),              /* C5 */ E(2, kXch, kA_Direct),
    /* C6 */ E(1, kXch, kA_AtRi),          /* C7 */ E(1, kXch, kA_AtRi),
    /* C8 */ E(1, kXch, kA_Rn),            /* C9 */ E(1, kXch, kA_Rn),
    /* CA */ E(1, kXch, kA_Rn),            /* CB */ E(1, kXch, kA_Rn),
    /* CC */ E(1, kXch, kA_Rn),            /* CD */ E(1, kXch, kA_Rn),
    /* CE */ E(1, kXch, kA_Rn),            /* CF */ E(1, kXch, kA_Rn),

    /* D0 */ E(2, kPop, kDirect),          /* D1 */ E(2, kAcall, kAddr11),
    /* D2 */ E(2, kSetb, kBit),            /* D3 */ E(1, kSetb, kC),
    /* D4 */ E(1, kDa, kA),                /* D5 */ E(3, kDjnz, kDirect_Rel),
    /* D6 */ E(1, kXchd, kA_AtRi),         /* D7 */ E(1, kXchd, kA_AtRi),
    /* D8 */ E(2, kDjnz, kRn_Rel),         /* D9 */ E(2, kDjnz, kRn_Rel),
    /* DA */ E(2, kDjnz, kRn_Rel),         /* DB */ E(2, kDjnz, kRn_Rel),
    /* DC */ E(2, kDjnz, kRn_Rel),         /* DD */ E(2, kDjnz, kRn_Rel),
    /* DE */ E(2, kDjnz, kRn_Rel),         /* DF */ E(2, kDjnz, kRn_Rel),

    /* E0 */ E(1, kMovx, kA_AtDptr),       /* E1 */ E(2, kAjmp, kAddr11),
    /* E2 */ E(1, kMovx, kA_AtRi),         /* E3 */ E(1, kMovx, kA_AtRi),
    /* E4 */ E(1, kClr, kA),               /* E5 */ E(2, kMov, kA_Direct),
    /* E6 */ E(1, kMov, kA_AtRi),          /* E7 */ E(1, kMov, kA_AtRi),
    /* E8 */ E(1, kMov, kA_Rn),            /* E9 */ E(1, kMov, kA_Rn),
    /* EA */ E(1, kMov, kA_Rn),            /* EB */ E(1, kMov, kA_Rn),
    /* EC */ E(1, kMov, kA_Rn),            /* ED */ E(1, kMov, kA_Rn),
    /* EE */ E(1, kMov, kA_Rn),            /* EF */ E(1, kMov, kA_Rn),

    /* F0 */ E(1, kMovx, kAtDptr_A),       /* F1 */ E(2, kAcall, kAddr11),
    /* F2 */ E(1, kMovx, kAtRi_A),         /* F3 */ E(1, kMovx, kAtRi_A),
    /* F4 */ E(1, kCpl, kA),               /* F5 */ E(2, kMov, kDirect_A),
    /* F6 */ E(1, kMov, kAtRi_A),          /* F7 */ E(1, kMov, kAtRi_A),
    /* F8 */ E(1, kMov, kRn_A),            /* F9 */ E(1, kMov, kRn_A),
    /* FA */ E(1, kMov, kRn_A),            /* FB */ E(1, kMov, kRn_A),
    /* FC */ E(1, kMov, kRn_A),            /* FD */ E(1, kMov, kRn_A),
    /* FE */ E(1, kMov, kRn_A),            /* FF */ E(1, kMov, kRn_A),
};
}  // namespace detail::instruction_rows

// One word per opcode: bits 0-1 length (1-3), bits 2-7 mnemonic slot, bits 8-15 operand kind.
inline constexpr const std::array<uint16_t, 256>& InstructionTable = detail::instruction_rows::kInstructionRows;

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
