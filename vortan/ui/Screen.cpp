/*
 * Draws into one shared screen buffer: each position becomes a linear cell index, and where CellAt
 * answers null a writer skips the cell and a reader takes a default one. Characters and attributes
 * can be written separately, so text can change without its colours. Windows and the cursor each
 * have a single save slot, so a save has to come before its restore.
 */
#include "vortan/ui/Screen.h"

#include <utility>

#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

// The one terminal's screen: every widget draws into it, the console sends its changes.
ScreenBuffer screenBuffer;
std::vector<ScreenCell> screenSaveBuffer;  // one saved screen, 80 x rows cells
CursorState savedCursor;

// The column is not checked against the row's width: with 80 columns, x = 80 in row 1 gives 79,
// and x = 81 gives 80, the first cell of row 2.
long CellIndex(int x, int y) { return static_cast<long>(y - 1) * kScreenColumns + (x - 1); }

template <typename Apply>
void ForEachRectCell(int x, int y, int width, int height, Apply apply) {
  for (int row = 0; row < height; ++row) {
    const long start = CellIndex(x, y + row);
    for (int column = 0; column < width; ++column) {
      if (ScreenCell* cell = screenBuffer.CellAt(start + column)) apply(*cell);
    }
  }
}

}  // namespace

ScreenBuffer& TheScreen() { return screenBuffer; }

void PutChar(int x, int y, uint8_t ch) {
  if (ScreenCell* cell = screenBuffer.CellAt(CellIndex(x, y))) cell->ch = ch;
}

void PutAttr(int x, int y, uint8_t attr) {
  if (ScreenCell* cell = screenBuffer.CellAt(CellIndex(x, y))) cell->attr = attr;
}

void PutText(int x, int y, std::string_view text) {
  const long start = CellIndex(x, y);
  for (size_t i = 0; i < text.size(); ++i) {
    if (ScreenCell* cell = screenBuffer.CellAt(start + static_cast<long>(i))) {
      cell->ch = static_cast<uint8_t>(text[i]);
    }
  }
}

void PutTextAttr(int x, int y, std::string_view text, uint8_t attr) {
  const long start = CellIndex(x, y);
  for (size_t i = 0; i < text.size(); ++i) {
    if (ScreenCell* cell = screenBuffer.CellAt(start + static_cast<long>(i))) {
      *cell = {static_cast<uint8_t>(text[i]), attr};
    }
  }
}

void FillRect(int x, int y, int width, int height, uint8_t ch, uint8_t attr) {
  ForEachRectCell(x, y, width, height, [&](ScreenCell& cell) { cell = {ch, attr}; });
}

void FillRectChar(int x, int y, int width, int height, uint8_t ch) {
  ForEachRectCell(x, y, width, height, [&](ScreenCell& cell) { cell.ch = ch; });
}

void FillRectAttr(int x, int y, int width, int height, uint8_t attr) {
  ForEachRectCell(x, y, width, height, [&](ScreenCell& cell) { cell.attr = attr; });
}

void SaveRect(int x, int y, int width, int height, std::vector<ScreenCell>& buffer) {
  buffer.clear();
  buffer.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const ScreenCell* cell = std::as_const(screenBuffer).CellAt(CellIndex(x + column, y + row));
      // A cell outside the screen still takes an entry, so the buffer ends up with width x height
      // of them.
      buffer.push_back(cell ? *cell : ScreenCell{});
    }
  }
}

void RestoreRect(int x, int y, int width, int height, const std::vector<ScreenCell>& buffer) {
  size_t next = 0;
  ForEachRectCell(x, y, width, height, [&](ScreenCell& cell) {
    // A buffer shorter than the rectangle leaves the remaining cells as they are; an empty one
    // changes nothing.
    if (next < buffer.size()) cell = buffer[next];
    ++next;
  });
}

ScreenCell GetCell(int x, int y) {
  const ScreenCell* cell = std::as_const(screenBuffer).CellAt(CellIndex(x, y));
  return cell ? *cell : ScreenCell{};
}

// Writes characters only, so the lines take on the attributes their cells already have.
void DrawFrame(int x1, int y1, int x2, int y2) {
  PutChar(x1, y1, 201);
  PutChar(x2, y1, 187);
  PutChar(x1, y2, 200);
  PutChar(x2, y2, 188);
  for (int x = x1 + 1; x < x2; ++x) {
    PutChar(x, y1, 205);
    PutChar(x, y2, 205);
  }
  for (int y = y1 + 1; y < y2; ++y) {
    PutChar(x1, y, 186);
    PutChar(x2, y, 186);
  }
}

void DrawBox(int x1, int y1, int x2, int y2) {
  // Both corners belong to the box, hence the + 1: columns 10 to 20 are 11 wide. Old characters
  // inside are recoloured, not erased.
  FillRectAttr(x1, y1, x2 - x1 + 1, y2 - y1 + 1, kAttrPanel);
  DrawFrame(x1, y1, x2, y2);
}

void SaveWindow() {
  const TextRect& s = ScreenLayout.screen;
  SaveRect(s.left, s.top, s.right - s.left + 1, s.bottom - s.top + 1, screenSaveBuffer);
}

// The buffer holds no size of its own, so ScreenLayout.screen must be the same here as it was at
// SaveWindow.
void RestoreWindow() {
  const TextRect& s = ScreenLayout.screen;
  RestoreRect(s.left, s.top, s.right - s.left + 1, s.bottom - s.top + 1, screenSaveBuffer);
}

CursorState GetCursor() {
  return {screenBuffer.cursorX, screenBuffer.cursorY, screenBuffer.cursorFirstLine,
          screenBuffer.cursorLastLine};
}

void SetCursorPos(int x, int y) {
  screenBuffer.cursorX = x;
  screenBuffer.cursorY = y;
}

void SetCursorShape(uint8_t firstLine, uint8_t lastLine) {
  screenBuffer.cursorFirstLine = firstLine;
  screenBuffer.cursorLastLine = lastLine;
}

void HideCursor() {
  // Must be read before the shape is overwritten; hiding twice in a row would save the hidden
  // shape.
  savedCursor = GetCursor();
  SetCursorShape(0x20, 0);
}

// Brings back the position as well as the shape, so a caller that wants the cursor elsewhere moves
// it afterwards.
void ShowCursor() {
  SetCursorPos(savedCursor.x, savedCursor.y);
  SetCursorShape(savedCursor.firstLine, savedCursor.lastLine);
}

}  // namespace vortan
