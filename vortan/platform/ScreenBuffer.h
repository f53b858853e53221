#pragma once
// The text screen as the workbench sees it: 80 columns of (CP437 character, attribute)
// cells, a hardware-like cursor with a shape, and nothing else. Everything the workbench
// draws lands here; a Console shows it to the user.
#include <array>
#include <cstdint>

namespace vortan {

constexpr int kScreenColumns = 80;
constexpr int kMaxScreenRows = 60;  // rows 1-60 are addressable; the save buffer limits use to 50

struct ScreenCell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const ScreenCell&) const = default;
};

struct ScreenBuffer {
  int rows = 25;
  std::array<ScreenCell, kScreenColumns * kMaxScreenRows> cells{};
  // Cursor, 1-based, and its shape as first/last scan line; bit 5 of the first line hides it.
  int cursorX = 1;
  int cursorY = 1;
  uint8_t cursorFirstLine = 6;
  uint8_t cursorLastLine = 7;

  bool CursorVisible() const { return (cursorFirstLine & 0x20) == 0; }
  int CellCount() const { return kScreenColumns * rows; }
  // Writes aimed outside the screen so far; none should ever be.
  long outsideWrites = 0;

  // The cell with linear index `index` ((row-1)*80 + column-1), or nullptr when it lies
  // outside the screen: such writes are dropped instead of touching memory that is not ours,
  // and counted so that a test can tell that none happened.
  ScreenCell* CellAt(long index) {
    if (index >= 0 && index < CellCount()) return &cells[static_cast<size_t>(index)];
    ++outsideWrites;
    return nullptr;
  }
  const ScreenCell* CellAt(long index) const {
    return index >= 0 && index < CellCount() ? &cells[static_cast<size_t>(index)] : nullptr;
  }
};

}  // namespace vortan
