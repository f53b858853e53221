/*
 * Moves the cursor and the window of the traced view over its lines. A move chooses a cursor line
 * that is no label, and KeepCursorInSight then fits the top to it; paging shifts the top first and
 * tries to keep the cursor's row. All state is in the caller's TracedWindow. There must be at
 * least one line and one row, or the clamps have no valid range.
 */
#include "vortan/browse/TracedWindow.h"

#include <algorithm>

namespace vortan {

namespace {

// With 100 lines and 16 rows this is 84; with fewer lines than rows it is 0.
int LastTop(const TracedLines& lines, const TracedWindow& window) { return std::max(0, lines.Count() - window.rows); }

// The first line at or after `index` that is no label, else the last one before it.
int CursorLineFrom(const TracedLines& lines, int index) {
  index = std::clamp(index, 0, lines.Count() - 1);
  for (int line = index; line < lines.Count(); ++line) {
    if (!lines.IsLabel(line)) return line;
  }
  while (index > 0 && lines.IsLabel(index)) --index;
  return index;
}

// The window moved so that the cursor is in it, with the label lines just above it.
void KeepCursorInSight(const TracedLines& lines, TracedWindow& window) {
  if (window.cursor < window.top) window.top = window.cursor;
  // The cursor goes to the last row: for cursor 40, top 20 and 16 rows the top becomes 25.
  if (window.cursor >= window.top + window.rows) window.top = window.cursor - window.rows + 1;
  // Labels are drawn in just while the cursor keeps a row in the window.
  if (window.top == window.cursor) {
    while (window.top > 0 && lines.IsLabel(window.top - 1) && window.cursor - window.top + 1 < window.rows) --window.top;
  }
  window.top = std::clamp(window.top, 0, LastTop(lines, window));
}

}  // namespace

TracedMove TracedLineBack(const TracedLines& lines, TracedWindow& window) {
  int line = window.cursor - 1;
  while (line >= 0 && lines.IsLabel(line)) --line;
  if (line < 0) {
    if (window.top == 0) return TracedMove::kAtStart;
    window.top = 0;  // the labels above the first line come into sight
    return TracedMove::kMoved;
  }
  window.cursor = line;
  KeepCursorInSight(lines, window);
  return TracedMove::kMoved;
}

TracedMove TracedLineForward(const TracedLines& lines, TracedWindow& window) {
  int line = window.cursor + 1;
  while (line < lines.Count() && lines.IsLabel(line)) ++line;
  if (line >= lines.Count()) return TracedMove::kAtEnd;
  window.cursor = line;
  KeepCursorInSight(lines, window);
  return TracedMove::kMoved;
}

TracedMove TracedPageBack(const TracedLines& lines, TracedWindow& window) {
  if (window.top == 0) return TracedMove::kAtStart;
  // Taken before the top changes, since CursorRow is worked out from it.
  const int row = window.CursorRow();
  window.top = std::max(0, window.top - window.rows);
  window.cursor = CursorLineFrom(lines, window.top + row);
  KeepCursorInSight(lines, window);
  return TracedMove::kMoved;
}

TracedMove TracedPageForward(const TracedLines& lines, TracedWindow& window) {
  const int lastTop = LastTop(lines, window);
  // The window decides, not the cursor, which may still stand above the last line.
  if (window.top >= lastTop) return TracedMove::kAtEnd;
  const int row = window.CursorRow();
  window.top = std::min(lastTop, window.top + window.rows);
  window.cursor = CursorLineFrom(lines, window.top + row);
  KeepCursorInSight(lines, window);
  return TracedMove::kMoved;
}

void ShowTracedAddress(const TracedLines& lines, TracedWindow& window, uint16_t address, int row) {
  window.cursor = CursorLineFrom(lines, lines.LineOf(address));
  // A row beyond the window is brought into it: 20 counts as 15 when there are 16 rows.
  window.top = std::clamp(window.cursor - std::clamp(row, 0, window.rows - 1), 0, LastTop(lines, window));
  KeepCursorInSight(lines, window);
}

}  // namespace vortan
