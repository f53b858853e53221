#pragma once
// The workbench-wide state: one 64 KB image of 8051 code memory with its 1 KB block flags,
// the options, the selected MCU type, the LOG file's name and state, and the screen layout.
// Everything here lives for the whole run.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace vortan {

// Code memory is two separately allocated halves of 32 KB: 0000h-7FFFh and 8000h-FFFFh.
constexpr uint32_t kCodeHalfSize = 0x8000;
constexpr int kBlockCount = 64;  // one flag per 1 KB block

// Allocates both halves, filled with 00h. Returns false when the memory is not there.
bool AllocateCodeMemory();
// Every byte of code memory to 00h.
void ClearCodeBytes();

namespace detail {
// The low and the high half. Only the accessors below use them; they are inline because
// every listing line and every loaded byte goes through them.
extern std::array<uint8_t*, 2> codeHalves;
}  // namespace detail

inline uint8_t GetCodeByte(uint16_t address) { return detail::codeHalves[address >> 15][address & 0x7FFF]; }
// The three bytes from `address` on, those past FFFFh from 0000h on: what the disassembler
// reads for every line, taken straight from the half when all three lie in it.
inline std::array<uint8_t, 3> GetThreeCodeBytes(uint16_t address) {
  const uint16_t offset = address & 0x7FFF;
  if (offset <= kCodeHalfSize - 3) {
    const uint8_t* at = detail::codeHalves[address >> 15] + offset;
    return {at[0], at[1], at[2]};
  }
  return {GetCodeByte(address), GetCodeByte(static_cast<uint16_t>(address + 1)),
          GetCodeByte(static_cast<uint16_t>(address + 2))};
}
inline void PutCodeByte(uint16_t address, uint8_t value) {
  detail::codeHalves[address >> 15][address & 0x7FFF] = value;
}
// Stores `bytes` from `address` on; the bytes past FFFFh go to 0000h on.
void PutCodeBytes(uint16_t address, std::span<const uint8_t> bytes);
// The flag index of an address: its bits 15-10.
inline int BlockOfAddress(uint16_t address) { return address >> 10; }

extern std::array<bool, kBlockCount> blockFilled;

// Options and selections.
extern bool optionSymbols;
extern bool optionClearBeforeLoad;
extern bool optionLogFormat;  // false = Listing, true = Assembler
extern bool symbolFileLoaded;
extern uint8_t currentMcu;  // 1-based; 0 = none
extern uint16_t currentMcuMask;

// LOG file state.
extern bool logFileOpen;
extern std::string logFileName;

// Prompts.
extern std::string fileNameText;
extern uint8_t editExitKey;
extern uint8_t editExitScan;

// 1-based screen columns and rows, both corners inclusive, frame lines included.
struct TextRect {
  uint8_t left = 0, top = 0, right = 0, bottom = 0;
};

struct ScreenLayoutRecord {
  TextRect screen;
  TextRect menuPanel;
  TextRect workArea;
  TextRect bottomPanel;
  int workLines = 0;
  int promptRow = 0;
  int messageRow = 0;
};
extern ScreenLayoutRecord ScreenLayout;

// Fills ScreenLayout for a screen of `cols` x `rows`.
void ComputeScreenLayout(int cols, int rows);
// Puts options, states and block flags to their start-up values (code memory untouched).
void ResetWorkbenchState();

}  // namespace vortan
