// A small program on the terminal console for the end-to-end tests of the key layer: it
// draws a frame with some CP437 glyphs and echoes every key byte it reads in hex.
//   Q ends it (exit 0), M shows a 300 ms message, B rings the bell, A aborts (a crash),
//   "/43" takes the tall screen when the terminal has the rows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "vortan/platform/TerminalConsole.h"

namespace {

using vortan::ScreenBuffer;

void Put(ScreenBuffer& screen, int x, int y, std::string_view text, uint8_t attr) {
  for (char ch : text) {
    if (vortan::ScreenCell* cell = screen.CellAt((y - 1) * 80L + x - 1)) *cell = {static_cast<uint8_t>(ch), attr};
    ++x;
  }
}

void DrawFrame(ScreenBuffer& screen) {
  for (int y = 1; y <= screen.rows; ++y) Put(screen, 1, y, std::string(80, ' '), 0x1F);
  Put(screen, 1, 1, "\xC9" + std::string(78, '\xCD') + "\xBB", 0x1F);
  for (int y = 2; y < screen.rows; ++y) {
    Put(screen, 1, y, "\xBA", 0x1F);
    Put(screen, 80, y, "\xBA", 0x1F);
  }
  Put(screen, 1, screen.rows, "\xC8" + std::string(78, '\xCD') + "\xBC", 0x1F);
  Put(screen, 3, 2, "Key echo", 0x1E);
  Put(screen, 3, 5, "Glyphs: \xB0\xB1\xB2\xDB \x18\x19 \x82\x9A\xE1 \xF8", 0x1B);
  Put(screen, 3, 6, " highlighted ", 0x70);
  Put(screen, 3, screen.rows - 1, "Rows " + std::to_string(screen.rows), 0x1F);
}

}  // namespace

int main(int argc, char** argv) {
  vortan::ReopenClosedStandardDescriptors();
  vortan::TerminalConsole console;
  std::string error;
  if (!console.Open(error)) {
    std::fprintf(stderr, "terminal_echo: %s\n", error.c_str());
    return 1;
  }
  ScreenBuffer screen;
  if (argc > 1 && std::strcmp(argv[1], "/43") == 0) {
    const int available = console.AvailableRows();
    screen.rows = available >= 50 ? 50 : available >= 43 ? 43 : 25;
  }
  DrawFrame(screen);
  std::string echo;
  bool scanCodeNext = false;  // after a 0 comes the scan code, which is no command letter
  for (;;) {
    Put(screen, 3, 3, "Bytes:" + echo + std::string(70 - echo.size(), ' '), 0x1F);
    screen.cursorX = 10 + static_cast<int>(echo.size());
    screen.cursorY = 3;
    console.Present(screen);
    const uint8_t key = console.ReadKeyByte();
    char hex[4];
    std::snprintf(hex, sizeof hex, " %02X", key);
    echo += hex;
    if (echo.size() > 60) echo.erase(0, echo.size() - 60);
    const bool command = !scanCodeNext;
    scanCodeNext = key == 0;
    if (!command) continue;
    if (key == 'Q') break;
    if (key == 'A') std::abort();
    if (key == 'B') console.Bell();
    if (key == 'M') {
      Put(screen, 3, 4, "Invalid Input", 0x1B);
      console.Present(screen);
      console.Pause(300);
      Put(screen, 3, 4, "             ", 0x1F);
    }
  }
  console.Close();
  return 0;
}
