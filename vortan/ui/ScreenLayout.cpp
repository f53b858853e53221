/*
 * Derives the panel rectangles and text rows from the terminal's size, for drawing code to read
 * from one shared record.
 */
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

ScreenLayoutRecord ScreenLayout;

void ComputeScreenLayout(int cols, int rows) {
  auto rect = [](int l, int t, int r, int b) {
    return TextRect{static_cast<uint8_t>(l), static_cast<uint8_t>(t), static_cast<uint8_t>(r),
                    static_cast<uint8_t>(b)};
  };
  ScreenLayout.screen = rect(1, 1, cols, rows);
  ScreenLayout.menuPanel = rect(1, 1, cols, 5);
  // Neighbouring panels share a frame line: with 25 rows the work area spans 5 to 22, leaving 16
  // lines inside.
  ScreenLayout.workArea = rect(1, 5, cols, rows - 3);
  ScreenLayout.bottomPanel = rect(1, rows - 3, cols, rows);
  ScreenLayout.workLines = rows - 9;
  ScreenLayout.promptRow = rows - 2;
  ScreenLayout.messageRow = rows - 1;
}

}  // namespace vortan
