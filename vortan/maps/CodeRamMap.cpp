/*
 * Draws one character for each 1 KB block flag of code memory into a boxed window and waits for a
 * key. The screen is saved before the first drawing and restored after the key, so whatever is
 * drawn must stay between those two calls. The code memory itself is only read.
 */
#include "vortan/maps/CodeRamMap.h"

#include "vortan/core/CodeMemory.h"
#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Messages.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr uint8_t kSeparator = 179;    // │
constexpr uint8_t kFilledMark = 219;   // █
constexpr uint8_t kUnusedMark = 176;   // ░
constexpr int kBlocksPerGroup = 8;     // 8 KB between two separators

}  // namespace

void ShowCodeRamInfo(const CodeMemory& code) {
  const TextRect& work = ScreenLayout.workArea;
  const int top = (work.bottom - work.top) / 2 + 1;
  SaveWindow();
  ClearMessageLine();
  FillRect(1, top, 78, 8, ' ', kAttrWork);
  DrawBox(1, top, 80, top + 7);
  PutText(5, top + 2, "0k       8k      16k      24k      32k      40k      48k      56k      64k");

  const int marksRow = top + 3;
  int column = 5;
  PutChar(column++, marksRow, kSeparator);
  for (int block = 0; block < kBlockCount; ++block) {
    if (code.Blocks()[static_cast<size_t>(block)]) {
      PutTextAttr(column, marksRow, std::string(1, static_cast<char>(kFilledMark)), kAttrValue);
    } else {
      PutChar(column, marksRow, kUnusedMark);
    }
    ++column;
    // The row fills columns 5 to 77 with 64 marks and 9 separators: block 7 lands in column 13 and
    // the separator after it in column 14, under the 8k label.
    if ((block + 1) % kBlocksPerGroup == 0) PutChar(column++, marksRow, kSeparator);
  }

  PutTextAttr(6, top + 5, std::string(1, static_cast<char>(kFilledMark)), kAttrValue);
  PutText(8, top + 5,
          std::string(": 1k block filled with code/data           ") + static_cast<char>(kUnusedMark) +
              " : 1k block not used");
  PutText(35, top + 7, " Press key ");

  DropScanCode(ReadKeyByte());
  RestoreWindow();
}

}  // namespace vortan
