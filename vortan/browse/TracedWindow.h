#pragma once
// The window of the traced view over its lines: which line stands in the first row and
// which line holds the cursor, and the moves of Up, Down, PgUp and PgDn. The cursor stands
// on instruction and data lines, never on a label line: a move steps over labels, and a
// label before the cursor line is kept in sight.
#include "vortan/browse/TracedLines.h"

namespace vortan {

struct TracedWindow {
  int top = 0;     // the line in the first row
  int cursor = 0;  // the cursor's line
  int rows = 16;

  int CursorRow() const { return cursor - top; }
};

enum class TracedMove {
  kMoved,
  kAtStart,  // nothing before the first line: nothing moved
  kAtEnd,    // nothing after the last line
};

TracedMove TracedLineBack(const TracedLines& lines, TracedWindow& window);     // Up
TracedMove TracedLineForward(const TracedLines& lines, TracedWindow& window);  // Down
TracedMove TracedPageBack(const TracedLines& lines, TracedWindow& window);     // PgUp
TracedMove TracedPageForward(const TracedLines& lines, TracedWindow& window);  // PgDn

// The cursor on the line that shows `address`, `row` rows below the window's top where the
// lines allow it (the window never starts before the first line or shows rows past the last).
void ShowTracedAddress(const TracedLines& lines, TracedWindow& window, uint16_t address, int row);

}  // namespace vortan
