/*
 * Works out where the hex dump's page and byte cursor go for each key, start address or search
 * hit, without drawing anything. A move changes the HexWindow passed in and returns which rows are
 * out of date and a message if there is one, so the caller must draw by that result to keep the
 * screen in step. Row and byte steps try the cursor inside the page first, then shift the page by
 * a row, and near FFFFh fall back on ToLastPage. Sums are made in 32 bits, so one past FFFFh
 * compares as too large instead of wrapping to 0000h.
 */
#include "vortan/views/HexWindow.h"

#include <algorithm>

namespace vortan {

namespace {

constexpr uint32_t kRow = kHexRowBytes;
constexpr uint32_t kLastAddress = kCodeMemorySize - 1;

MoveOutcome CursorMoved(HexWindow& window, Redraw redraw, std::optional<Message> message = {}) {
  window.highNibbleNext = true;
  return {redraw, message};
}

// The window to the last page with the cursor on `cursor`, or keeping its offset when no
// address is named (PgDn). A move that changes nothing keeps a half-typed byte.
MoveOutcome ToLastPage(HexWindow& window, std::optional<uint32_t> cursor, std::optional<Message> message) {
  const uint32_t topBefore = window.topAddress;
  const int offsetBefore = window.cursorOffset;
  window.topAddress = window.LastTop();
  // The named address must lie on the last page, or the offset would turn negative; the callers
  // pass one only when it does.
  if (cursor) window.cursorOffset = static_cast<int>(*cursor - window.topAddress);
  if (window.topAddress == topBefore && window.cursorOffset == offsetBefore) return {Redraw::kNothing, message};
  return CursorMoved(window, Redraw::kPage, message);
}

}  // namespace

MoveOutcome HexRowBack(HexWindow& window) {
  if (window.cursorOffset >= kHexRowBytes) {
    window.cursorOffset -= kHexRowBytes;
    return CursorMoved(window, Redraw::kCursorRows);
  }
  if (window.topAddress == 0) return {Redraw::kNothing, Message::CodeMemoryLimitReached};
  if (window.topAddress < kRow) {
    // The window stops at 0000h; the cursor stays on its byte, one row further down.
    window.cursorOffset = static_cast<int>(window.CursorAddress());
    // Cleared only after the offset is taken, because CursorAddress() adds the old top.
    window.topAddress = 0;
    return CursorMoved(window, Redraw::kPage, Message::CodeMemoryLimitReached);
  }
  window.topAddress -= kRow;
  return CursorMoved(window, Redraw::kPage);
}

MoveOutcome HexRowForward(HexWindow& window) {
  const uint32_t cursor = window.CursorAddress();
  if (cursor + kRow > kLastAddress) return ToLastPage(window, cursor, Message::CodeMemoryLimitReached);
  if (window.cursorOffset < window.pageBytes - kHexRowBytes) {
    window.cursorOffset += kHexRowBytes;
    return CursorMoved(window, Redraw::kCursorRows);
  }
  if (window.topAddress + static_cast<uint32_t>(window.pageBytes) + kRow <= kCodeMemorySize) {
    window.topAddress += kRow;
    return CursorMoved(window, Redraw::kPage);
  }
  // Less than a row is left below the page. With 256-byte pages, top FEF8h and cursor FFEDh give
  // top FF00h and offset FDh, which is FFFDh.
  return ToLastPage(window, cursor + kRow, {});
}

MoveOutcome HexByteBack(HexWindow& window) {
  const uint32_t cursor = window.CursorAddress();
  if (cursor == 0) return {Redraw::kNothing, Message::CodeMemoryLimitReached};
  if (window.cursorOffset > 0) {
    --window.cursorOffset;
    return CursorMoved(window, Redraw::kCursorRows);
  }
  if (window.topAddress >= kRow) {
    window.topAddress -= kRow;
    // The last byte of the new top row is the one just before the old top.
    window.cursorOffset = kHexRowBytes - 1;
  } else {
    // The top is 1 to 15 here, as a cursor at 0000h has already returned, so the offset cannot go
    // below 0.
    window.cursorOffset = static_cast<int>(window.topAddress) - 1;
    window.topAddress = 0;
  }
  return CursorMoved(window, Redraw::kPage);
}

MoveOutcome HexByteForward(HexWindow& window) {
  const uint32_t cursor = window.CursorAddress();
  if (cursor == kLastAddress) return {Redraw::kNothing, Message::CodeMemoryLimitReached};
  if (window.cursorOffset < window.pageBytes - 1) {
    ++window.cursorOffset;
    return CursorMoved(window, Redraw::kCursorRows);
  }
  if (window.topAddress + static_cast<uint32_t>(window.pageBytes) + kRow <= kCodeMemorySize) {
    window.topAddress += kRow;
    // First byte of the new bottom row, one past the old cursor.
    window.cursorOffset = window.pageBytes - kHexRowBytes;
    return CursorMoved(window, Redraw::kPage);
  }
  return ToLastPage(window, cursor + 1, {});
}

MoveOutcome HexPageBack(HexWindow& window) {
  const uint32_t page = static_cast<uint32_t>(window.pageBytes);
  if (window.topAddress < page) {
    // Noted before the top is cleared: a page already at 0000h is not drawn again and keeps its
    // half-typed byte.
    const bool moved = window.topAddress != 0;
    window.topAddress = 0;
    if (!moved) return {Redraw::kNothing, Message::CodeMemoryLimitReached};
    return CursorMoved(window, Redraw::kPage, Message::CodeMemoryLimitReached);
  }
  window.topAddress -= page;
  return CursorMoved(window, Redraw::kPage);
}

MoveOutcome HexPageForward(HexWindow& window) {
  const uint32_t page = static_cast<uint32_t>(window.pageBytes);
  // The whole next page must fit: with 256 bytes, top FE00h ends it at FFFFh and moves on, FE01h
  // does not.
  if (window.topAddress + 2 * page - 1 <= kLastAddress) {
    window.topAddress += page;
    return CursorMoved(window, Redraw::kPage);
  }
  return ToLastPage(window, {}, Message::CodeMemoryLimitReached);
}

// Asks for the full page even when nothing moved, since the opening view has not drawn one yet.
MoveOutcome HexJumpTo(HexWindow& window, uint16_t address) {
  window.highNibbleNext = true;
  if (address > window.LastTop()) {
    // The last page, with the cursor on the byte asked for, where the next typed byte goes.
    window.topAddress = window.LastTop();
    window.cursorOffset = static_cast<int>(address - window.topAddress);
    return {Redraw::kPage, Message::CodeMemoryLimitReached};
  }
  window.topAddress = address;
  window.cursorOffset = 0;
  return {Redraw::kPage, {}};
}

MoveOutcome HexShowHit(HexWindow& window, uint16_t address) {
  const uint32_t offset = address - window.topAddress;
  if (address >= window.topAddress && offset < static_cast<uint32_t>(window.pageBytes)) {
    window.cursorOffset = static_cast<int>(offset);
    return CursorMoved(window, Redraw::kCursorRows);
  }
  // Rounds down to the row: 1237h gives top 1230h and offset 7. With 256-byte pages FFF5h is held
  // at top FF00h, offset F5h.
  window.topAddress = std::min<uint32_t>(address & ~(kRow - 1), window.LastTop());
  window.cursorOffset = static_cast<int>(address - window.topAddress);
  return CursorMoved(window, Redraw::kPage);
}

}  // namespace vortan
