#pragma once
// Drawing on the text screen: cell and rectangle writers at absolute 1-based positions,
// double-line frames, whole-screen save and restore around pop-up windows, and the cursor.
// Nothing is clipped: a text longer than the rest of its row runs on into the next row.
// Only a write that would fall outside the screen as a whole is dropped.
#include <cstdint>
#include <string_view>
#include <vector>

#include "vortan/platform/ScreenBuffer.h"

namespace vortan {

// The screen everything is drawn into.
ScreenBuffer& TheScreen();

constexpr uint8_t ColorAttr(uint8_t fg, uint8_t bg) { return static_cast<uint8_t>(fg | (bg << 4)); }

// Attributes the workbench uses.
constexpr uint8_t kAttrPanel = 0x1F;    // white on blue
constexpr uint8_t kAttrValue = 0x1E;    // yellow on blue
constexpr uint8_t kAttrKey = 0x1B;      // light cyan on blue
constexpr uint8_t kAttrWork = 0x0F;     // white on black

void PutChar(int x, int y, uint8_t ch);
void PutAttr(int x, int y, uint8_t attr);
void PutText(int x, int y, std::string_view text);
void PutTextAttr(int x, int y, std::string_view text, uint8_t attr);
void FillRect(int x, int y, int width, int height, uint8_t ch, uint8_t attr);
void FillRectChar(int x, int y, int width, int height, uint8_t ch);
void FillRectAttr(int x, int y, int width, int height, uint8_t attr);
void SaveRect(int x, int y, int width, int height, std::vector<ScreenCell>& buffer);
void RestoreRect(int x, int y, int width, int height, const std::vector<ScreenCell>& buffer);
// Reads back one cell (blank in 07h outside the screen).
ScreenCell GetCell(int x, int y);

void DrawFrame(int x1, int y1, int x2, int y2);
void DrawBox(int x1, int y1, int x2, int y2);
// Whole screen into the one save buffer and back; pop-ups never nest.
void SaveWindow();
void RestoreWindow();

struct CursorState {
  int x = 1, y = 1;
  uint8_t firstLine = 6, lastLine = 7;
};
CursorState GetCursor();
void SetCursorPos(int x, int y);
void SetCursorShape(uint8_t firstLine, uint8_t lastLine);
void HideCursor();
void ShowCursor();

}  // namespace vortan
