#include "vortan/engine/InstructionTable.h"

namespace vortan {

using enum Mnemonic;
using enum OperandKind;

namespace {

// A mnemonic of up to 5 letters as a length and its character cells.
template <size_t N>
constexpr MnemonicName M(const char (&text)[N]) {
  static_assert(N - 1 <= 5, "a mnemonic has at most 5 characters");
  MnemonicName name{static_cast<uint8_t>(N - 1), {' ', ' ', ' ', ' ', ' '}};
  for (size_t i = 0; i + 1 < N; ++i) name.cells[i] = text[i];
  return name;
}

}  // namespace

// Slot n is Mnemonic n; opcode 40h uses the second "JC".
constexpr std::array<MnemonicName, kMnemonicCount> MnemonicTable = {
    M("ACALL"), M("ADD"), M("ADDC"), M("AJMP"), M("ANL"), M("CJNE"),
    M("CLR"), M("CPL"), M("DA"), M("DEC"), M("DIV"), M("DJNZ"),
    M("INC"), M("JB"), M("JBC"), M("JC"), M("JC"), M("JMP"),
    M("JNB"), M("JNC"), M("JNZ"), M("JZ"), M("LCALL"), M("LJMP"),
    M("MOV"), M("MOVC"), M("MOVX"), M("MUL"), M("NOP"), M("ORL"),
    M("POP"), M("PUSH"), M("RET"), M("RETI"), M("RL"), M("RLC"),
    M("RR"), M("RRC"), M("SETB"), M("SJMP"), M("SUBB"), M("SWAP"),
    M("XCH"), M("XCHD"), M("XRL"), M("INVAL"),
};

namespace {

// Shorthands that keep each row of the table on one line.
constexpr uint16_t E(int length, Mnemonic mnemonic, OperandKind kind) {
  return PackEntry(length, mnemonic, kind);
}

}  // namespace

// Row n is opcode n, as in the opcode map of the standard 8051; the register forms repeat
// their family's word, the register number comes from the opcode when shown.
constexpr std::array<uint16_t, 256> InstructionTable = {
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

namespace {

constexpr bool EveryLengthValid() {
  for (uint16_t entry : InstructionTable) {
    if (EntryLength(entry) < 1 || EntryLength(entry) > 3) return false;
  }
  return true;
}
static_assert(EveryLengthValid(), "every opcode is 1 to 3 bytes long");

constexpr std::string_view TextOf(Mnemonic mnemonic) { return MnemonicTable[static_cast<int>(mnemonic)].Text(); }
static_assert(TextOf(kJc) == "JC" && TextOf(kJcEntry) == "JC" && TextOf(kInval) == "INVAL" && TextOf(kXrl) == "XRL",
              "the slots follow the Mnemonic enumeration");

// The opcodes of each mnemonic in ascending order, built once from the table: opcodes holds
// them grouped by slot, first[m] to first[m + 1] is the group of slot m.
struct OpcodeIndex {
  std::array<uint8_t, 256> opcodes{};
  std::array<uint16_t, kMnemonicCount + 1> first{};
};

// Both "JC" slots stand for the same word, so the group of kJc holds opcode 40h.
constexpr Mnemonic SearchSlot(Mnemonic mnemonic) { return mnemonic == kJcEntry ? kJc : mnemonic; }

constexpr OpcodeIndex BuildOpcodeIndex() {
  OpcodeIndex index;
  uint16_t next = 0;
  for (int slot = 0; slot < kMnemonicCount; ++slot) {
    index.first[slot] = next;
    for (int opcode = 0; opcode < 256; ++opcode) {
      if (static_cast<int>(SearchSlot(EntryMnemonic(InstructionTable[opcode]))) == slot) {
        index.opcodes[next++] = static_cast<uint8_t>(opcode);
      }
    }
  }
  index.first[kMnemonicCount] = next;
  return index;
}
constexpr OpcodeIndex kOpcodeIndex = BuildOpcodeIndex();
static_assert(kOpcodeIndex.first[kMnemonicCount] == 256, "every opcode belongs to one mnemonic");

}  // namespace

int InstructionLength(uint8_t opcode) { return EntryLength(InstructionTable[opcode]); }

std::span<const uint8_t> OpcodesOfMnemonic(Mnemonic mnemonic) {
  const int slot = static_cast<int>(SearchSlot(mnemonic));
  return std::span<const uint8_t>(kOpcodeIndex.opcodes)
      .subspan(kOpcodeIndex.first[slot], kOpcodeIndex.first[slot + 1] - kOpcodeIndex.first[slot]);
}

std::optional<Mnemonic> FindMnemonic(std::string_view word) {
  for (int slot = 0; slot < kMnemonicCount; ++slot) {
    if (MnemonicTable[slot].Text() == word) return static_cast<Mnemonic>(slot);
  }
  return std::nullopt;
}

}  // namespace vortan
