#pragma once
// The operating-system side of the workbench's screen, keyboard and speaker. The shell
// draws into a ScreenBuffer and calls Present before every wait, so the user always sees
// every cell written so far. Two implementations: the terminal (ncursesw) and an
// in-memory one for tests.
#include <cstdint>

#include "vortan/platform/ScreenBuffer.h"

namespace vortan {

class Console {
 public:
  virtual ~Console() = default;

  // Makes the buffer visible. The console may keep a reference to redraw it after a resize.
  virtual void Present(const ScreenBuffer& screen) = 0;
  // True when a key byte is waiting (does not block).
  virtual bool KeyAvailable() = 0;
  // Waits for and returns one key byte: a character, or 0 followed by the scan code of an
  // extended key on the next call.
  virtual uint8_t ReadKeyByte() = 0;
  // Waits `ms` milliseconds.
  virtual void Pause(int ms) = 0;
  // Waits at most `ms` milliseconds for a key: true as soon as one is waiting (at once when
  // one is there already), false when the time ran out. What holds a message uses this, so
  // that a key typed ahead is never kept waiting behind it.
  virtual bool WaitForKey(int ms) = 0;
  // The audible signal (the terminal bell).
  virtual void Bell() = 0;
  // The number of text rows the display could show; decides what the tall-screen switch gets.
  virtual int AvailableRows() = 0;
  // The descriptor the keys come in on, for a command that waits for keys and other input at
  // once (the board's output in the monitor); -1 when there is none to wait on.
  virtual int KeyDescriptor() { return -1; }
};

}  // namespace vortan
