#pragma once
// Where the panels of the main screen lie for the terminal's size.
#include <cstdint>

namespace vortan {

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
// The workbench has one terminal and so one layout, which every widget that draws reads.
extern ScreenLayoutRecord ScreenLayout;

// Fills ScreenLayout for a screen of `cols` x `rows`.
void ComputeScreenLayout(int cols, int rows);

}  // namespace vortan
