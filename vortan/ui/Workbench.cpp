#include "vortan/ui/Workbench.h"

#include <cstring>
#include <new>

namespace vortan {

namespace {
uint8_t* lowHalf = nullptr;
uint8_t* highHalf = nullptr;
}  // namespace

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
  if (lowHalf == nullptr) lowHalf = new (std::nothrow) uint8_t[kCodeHalfSize];
  if (highHalf == nullptr) highHalf = new (std::nothrow) uint8_t[kCodeHalfSize];
  if (lowHalf == nullptr || highHalf == nullptr) return false;
  std::memset(lowHalf, 0, kCodeHalfSize);
  std::memset(highHalf, 0, kCodeHalfSize);
  return true;
}

uint8_t GetCodeByte(uint16_t address) {
  return address < kCodeHalfSize ? lowHalf[address] : highHalf[address & 0x7FFF];
}

void PutCodeByte(uint16_t address, uint8_t value) {
  if (address < kCodeHalfSize) {
    lowHalf[address] = value;
  } else {
    highHalf[address & 0x7FFF] = value;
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
