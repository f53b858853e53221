/*
 * Holds the workbench's global state and the bulk operations on its code memory, which is split
 * into two heap halves. AllocateCodeMemory has to succeed before any byte is read, written or
 * cleared, because the accessors use the half pointers unchecked. The byte operations leave the
 * blockFilled flags alone.
 */
#include "vortan/ui/Workbench.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace vortan {

namespace detail {
std::array<uint8_t*, 2> codeHalves{};
}  // namespace detail

std::array<bool, kBlockCount> blockFilled{};
bool optionSymbols = true;
bool optionClearBeforeLoad = true;
bool optionLogFormat = false;
bool symbolFileLoaded = false;
uint8_t currentMcu = 0;
uint16_t currentMcuMask = 0;
bool logFileOpen = false;
std::string logFileName = "VORTAN.LOG";
std::string fileNameText;
uint8_t editExitKey = 0;
uint8_t editExitScan = 0;
ScreenLayoutRecord ScreenLayout;

bool AllocateCodeMemory() {
  // Code memory lives until the program ends; a second call (tests) reuses it, cleared.
  for (uint8_t*& half : detail::codeHalves) {
    if (half == nullptr) half = new (std::nothrow) uint8_t[kCodeHalfSize];
    // If only the second half fails, the first stays allocated and a later call tries again for
    // the missing one.
    if (half == nullptr) return false;
  }
  ClearCodeBytes();
  return true;
}

void ClearCodeBytes() {
  for (uint8_t* half : detail::codeHalves) std::memset(half, 0, kCodeHalfSize);
}

void PutCodeBytes(uint16_t address, std::span<const uint8_t> bytes) {
  // In pieces that end at the end of a half at the latest.
  while (!bytes.empty()) {
    // For 4 bytes at 7FFEh the offset is 7FFEh and the count 2; the other 2 go to 8000h, the start
    // of the high half.
    const uint32_t offset = address & (kCodeHalfSize - 1);
    const size_t count = std::min<size_t>(bytes.size(), kCodeHalfSize - offset);
    std::memcpy(detail::codeHalves[address >> 15] + offset, bytes.data(), count);
    // The cast wraps the address: 2 bytes stored at FFFEh lead on to 0000h.
    address = static_cast<uint16_t>(address + count);
    bytes = bytes.subspan(count);
  }
}

void ComputeScreenLayout(int cols, int rows) {
  auto rect = [](int l, int t, int r, int b) {
    return TextRect{static_cast<uint8_t>(l), static_cast<uint8_t>(t), static_cast<uint8_t>(r),
                    static_cast<uint8_t>(b)};
  };
  ScreenLayout.screen = rect(1, 1, cols, rows);
  ScreenLayout.menuPanel = rect(1, 1, cols, 5);
  ScreenLayout.workArea = rect(1, 5, cols, rows - 3);
  ScreenLayout.bottomPanel = rect(1, rows - 3, cols, rows);
  // The top panel takes 5 rows and the bottom one 4, so 25 rows leave 16, from row 6 to row 21.
  ScreenLayout.workLines = rows - 9;
  ScreenLayout.promptRow = rows - 2;
  ScreenLayout.messageRow = rows - 1;
}

void ResetWorkbenchState() {
  optionSymbols = true;
  optionClearBeforeLoad = true;
  optionLogFormat = false;
  logFileOpen = false;
  logFileName = "VORTAN.LOG";
  fileNameText.clear();
  editExitKey = 0;
  editExitScan = 0;
  blockFilled.fill(false);
}

}  // namespace vortan
