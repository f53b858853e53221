#include "vortan/ui/ConsoleServices.h"

#include <deque>

#include "vortan/ui/Screen.h"

namespace vortan {

namespace {

// The console attached at start-up (a test's in-memory one), with the colours and the text
// mode the widgets draw in: there is one terminal, so they are kept here for all of them.
Console* console = nullptr;
uint8_t textForeground = 7;
uint8_t textBackground = 0;
int textMode = 3;  // 80 x 25 colour text
// Keys handed back by ReturnKeys, read before the console's own.
std::deque<uint8_t> returnedKeys;

uint8_t TextAttr() { return ColorAttr(textForeground, textBackground); }

// Every wait shows the screen first, so whatever was drawn is on the display.
void PresentScreen() { console->Present(TheScreen()); }

}  // namespace

void AttachConsole(Console* attached) {
  console = attached;
  returnedKeys.clear();
}
Console& TheConsole() { return *console; }

void SetTextColors(int fg, int bg) {
  SetTextForeground(fg);
  SetTextBackground(bg);
}
void SetTextForeground(int fg) { textForeground = static_cast<uint8_t>(fg & 0x0F); }
void SetTextBackground(int bg) { textBackground = static_cast<uint8_t>(bg & 0x0F); }

void ClearScreen() {
  FillRect(1, 1, kScreenColumns, TheScreen().rows, ' ', TextAttr());
  SetCursorPos(1, 1);
}

void MoveCursor(int x, int y) { SetCursorPos(x, y); }
int CursorColumn() { return TheScreen().cursorX; }
int CursorRow() { return TheScreen().cursorY; }

void WriteAtCursor(std::string_view text) {
  PutTextAttr(CursorColumn(), CursorRow(), text, TextAttr());
  // The cursor ends behind the last character, on the next row when the text ran past column 80.
  const long end = static_cast<long>(CursorRow() - 1) * kScreenColumns + (CursorColumn() - 1) +
                   static_cast<long>(text.size());
  SetCursorPos(static_cast<int>(end % kScreenColumns) + 1, static_cast<int>(end / kScreenColumns) + 1);
}

bool KeyAvailable() { return !returnedKeys.empty() || console->KeyAvailable(); }

void ShowScreenNow() { PresentScreen(); }

// A key that is already waiting is read without drawing first: keys typed faster than the
// screen is drawn (a held key, a paste, a slow link) cost one picture, the one shown when the
// workbench waits again, instead of one picture each.
uint8_t ReadKeyByte() {
  if (!returnedKeys.empty()) {
    const uint8_t key = returnedKeys.front();
    returnedKeys.pop_front();
    return key;
  }
  if (!console->KeyAvailable()) PresentScreen();
  return console->ReadKeyByte();
}

void ReturnKeys(std::span<const uint8_t> keys) { returnedKeys.insert(returnedKeys.begin(), keys.begin(), keys.end()); }

int KeyDescriptor() { return console->KeyDescriptor(); }

void DropScanCode(uint8_t key) {
  if (key == 0) ReadKeyByte();
}

void SetTextMode(int mode) {
  int rows = 25;
  if (mode == kTallTextMode) {
    const int available = console->AvailableRows();
    rows = available >= 50 ? 50 : available >= 43 ? 43 : 25;
  }
  textMode = mode;
  ScreenBuffer& screen = TheScreen();
  screen.rows = rows;
  // A mode switch clears the screen and puts the cursor home.
  for (ScreenCell& cell : screen.cells) cell = ScreenCell{};
  SetCursorPos(1, 1);
}

int GetTextMode() { return textMode; }

// The terminal has no speaker with a pitch: the tone itself is the bell rung by Beep, and
// only the tone's duration (a Pause) remains.
void Tone(int) {}
void Silence() {}

void Pause(int ms) {
  PresentScreen();
  console->Pause(ms);
}

bool HoldUnlessKey(int ms) {
  // A key typed ahead: no hold, and the picture is left for the next real wait.
  if (console->WaitForKey(0)) return false;
  PresentScreen();
  return !console->WaitForKey(ms);
}

}  // namespace vortan
