#pragma once
// The window of the hex dump view: whole rows of 16 bytes from any start address (no
// alignment), a byte cursor inside the page, and the moves of the arrow keys, PgUp, PgDn
// and a new start address. The window never shows an address past FFFFh: wherever a move
// would carry it past either end of code memory it stops at the first or the last page.
#include <cstdint>

#include "vortan/views/MoveOutcome.h"

namespace vortan {

constexpr int kHexRowBytes = 16;
constexpr uint32_t kCodeMemorySize = 0x10000;

struct HexWindow {
  uint32_t topAddress = 0;  // at most 10000h - pageBytes
  int cursorOffset = 0;     // bytes from topAddress, 0 to pageBytes-1
  int pageBytes = 256;      // 16 x workLines
  bool highNibbleNext = true;  // the next hex digit replaces the high half of the cursor byte

  uint16_t CursorAddress() const { return static_cast<uint16_t>(topAddress + static_cast<uint32_t>(cursorOffset)); }
  int CursorLine() const { return cursorOffset / kHexRowBytes; }
  uint32_t LastTop() const { return kCodeMemorySize - static_cast<uint32_t>(pageBytes); }
};

// Every move that changes the cursor or the window starts the next byte with its high half,
// so a half-typed byte never carries over to another byte. Where a move stops at either end
// of code memory the cursor stays on its address.
MoveOutcome HexRowBack(HexWindow& window);      // Up
MoveOutcome HexRowForward(HexWindow& window);   // Down
MoveOutcome HexByteBack(HexWindow& window);     // Left
MoveOutcome HexByteForward(HexWindow& window);  // Right
MoveOutcome HexPageBack(HexWindow& window);     // PgUp
MoveOutcome HexPageForward(HexWindow& window);  // PgDn
// A new start address: the cursor on the first byte; an address too close to FFFFh for a
// whole page shows the last page with the cursor on that address.
MoveOutcome HexJumpTo(HexWindow& window, uint16_t address);
// A search hit: the cursor on it. A hit on the page shown moves only the cursor; any other
// brings the page of its 16-byte row (the last page near FFFFh), so that the rows stand on
// 16-byte boundaries as they do when the dump starts at such an address.
MoveOutcome HexShowHit(HexWindow& window, uint16_t address);

}  // namespace vortan
