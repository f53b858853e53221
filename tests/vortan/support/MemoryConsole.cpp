/*
 * Keeps one queue of scripted key bytes and one list of events stamped by a virtual clock. The
 * Type methods add bytes at the back of the queue and ReadKeyByte takes them from the front, while
 * key reads, pauses and bells go into the list in the order they happen. Pause is what moves the
 * clock, and WaitForKey goes through it. The free functions at the end turn screen cells back into
 * strings for comparison.
 */
#include "tests/vortan/support/MemoryConsole.h"

#include <algorithm>

namespace vortan {

void MemoryConsole::TypeText(std::string_view text) {
  for (char ch : text) keys_.push_back(static_cast<uint8_t>(ch));
}

void MemoryConsole::TypeByte(uint8_t byte) { keys_.push_back(byte); }

void MemoryConsole::TypeExtended(uint8_t scan) {
  keys_.push_back(0);
  keys_.push_back(scan);
}

// n = 1 gives scan code 0x3B and n = 10 gives 0x44; the range is not checked here.
void MemoryConsole::TypeFunctionKey(int n) { TypeExtended(static_cast<uint8_t>(0x3A + n)); }

void MemoryConsole::Present(const ScreenBuffer&) { ++presents_; }

// Looks at the queue whatever `typedAhead` says, unlike WaitForKey.
bool MemoryConsole::KeyAvailable() { return !keys_.empty(); }

uint8_t MemoryConsole::ReadKeyByte() {
  // The hook runs before the empty check, so it may still type the key that this read then takes.
  if (onKeyRead) onKeyRead();
  if (keys_.empty()) throw KeyScriptExhausted();
  events_.push_back({EventKind::kKeyRead, 0, clockMs_});
  const uint8_t key = keys_.front();
  keys_.pop_front();
  return key;
}

void MemoryConsole::Pause(int ms) {
  if (onPause) onPause(ms);
  // Recorded before the clock moves: pauses of 100 and 50 from time 0 are stamped 0 and 100.
  events_.push_back({EventKind::kPause, ms, clockMs_});
  // A negative length is recorded as given but does not turn the clock back.
  clockMs_ += std::max(ms, 0);
}

bool MemoryConsole::WaitForKey(int ms) {
  // The key stays in the queue for ReadKeyByte; no event is recorded and no time passes.
  if (typedAhead && !keys_.empty()) return true;
  // A wait of no time is a look at the keyboard, no pause.
  if (ms > 0) Pause(ms);
  return false;
}

void MemoryConsole::Bell() { events_.push_back({EventKind::kBell, 0, clockMs_}); }

int MemoryConsole::BellCount() const {
  return static_cast<int>(std::count_if(events_.begin(), events_.end(),
                                        [](const Event& e) { return e.kind == EventKind::kBell; }));
}

std::vector<int> MemoryConsole::Pauses() const {
  std::vector<int> pauses;
  for (const Event& e : events_) {
    if (e.kind == EventKind::kPause) pauses.push_back(e.ms);
  }
  return pauses;
}

namespace {

// One byte of each of `length` cells from (x, y) on, running on like PutText; a cell
// outside the screen reads as 0.
std::string CellBytes(const ScreenBuffer& screen, int x, int y, int length, uint8_t ScreenCell::*field) {
  std::string bytes;
  // x and y count from 1, cells from 0: with 80 columns, (1, 2) is cell 80.
  const long start = static_cast<long>(y - 1) * kScreenColumns + (x - 1);
  for (int i = 0; i < length; ++i) {
    const ScreenCell* cell = screen.CellAt(start + i);
    bytes.push_back(cell ? static_cast<char>(cell->*field) : '\0');
  }
  return bytes;
}

}  // namespace

std::string ScreenText(const ScreenBuffer& screen, int x, int y, int length) {
  return CellBytes(screen, x, y, length, &ScreenCell::ch);
}

std::string ScreenRowText(const ScreenBuffer& screen, int row) {
  return ScreenText(screen, 1, row, kScreenColumns);
}

std::string ScreenAttrs(const ScreenBuffer& screen, int x, int y, int length) {
  return CellBytes(screen, x, y, length, &ScreenCell::attr);
}

}  // namespace vortan
