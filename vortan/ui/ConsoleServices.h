#pragma once
// Console services at the cursor (text colours, writing, keyboard, pauses, speaker). All
// waits first make the screen visible, so every cell written before a wait is seen.
#include <cstdint>
#include <span>
#include <string_view>

#include "vortan/platform/Console.h"

namespace vortan {

// Scan codes of extended keys (sent as 0 followed by the code).
constexpr uint8_t kScanF1 = 0x3B, kScanF2 = 0x3C, kScanF3 = 0x3D, kScanF4 = 0x3E, kScanF5 = 0x3F,
                  kScanF6 = 0x40, kScanF7 = 0x41, kScanF8 = 0x42, kScanF9 = 0x43, kScanF10 = 0x44,
                  kScanHome = 0x47, kScanUp = 0x48, kScanPgUp = 0x49, kScanLeft = 0x4B,
                  kScanRight = 0x4D, kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51,
                  kScanIns = 0x52, kScanDel = 0x53;
constexpr uint8_t kKeyBackspace = 0x08, kKeyTab = 0x09, kKeyEnter = 0x0D, kKeyEsc = 0x1B;

// The console the services talk to; set once at start-up (tests attach an in-memory one).
void AttachConsole(Console* console);
Console& TheConsole();

void SetTextColors(int fg, int bg);
void SetTextForeground(int fg);
void SetTextBackground(int bg);
void ClearScreen();
void MoveCursor(int x, int y);
int CursorColumn();
int CursorRow();
void WriteAtCursor(std::string_view text);
bool KeyAvailable();
uint8_t ReadKeyByte();
// Puts key bytes back in front of those waiting, in their order: a command that watched the
// keyboard while it worked (a download) hands back the keys that were not meant for it, so
// that they act afterwards as if typed then.
void ReturnKeys(std::span<const uint8_t> keys);
// The descriptor the keys come in on (-1 when there is none to wait on).
int KeyDescriptor();
// Makes the screen visible now, without waiting: for a text that is to be seen while a
// long piece of work runs (a listing written into the LOG file).
void ShowScreenNow();
// An extended key arrives as 0 followed by its scan code. A prompt that answers only plain
// keys passes every key it read here, so the scan code of an extended one is read and dropped.
void DropScanCode(uint8_t key);
// Screen rows after a mode switch: 25, or the tall mode (50 rows, else 43, where the
// display has room; otherwise the screen stays at 25 rows).
constexpr int kTallTextMode = 259;
void SetTextMode(int mode);
int GetTextMode();
void Tone(int hz);
void Silence();
void Pause(int ms);
// Holds what the screen shows (a message) for `ms` milliseconds, or less: a key that is
// waiting ends the hold at once, so that keys typed ahead are never kept behind messages.
// True when the hold ran its whole time. With a key already waiting nothing is drawn: the
// picture shown when the workbench waits again has it all.
bool HoldUnlessKey(int ms);

}  // namespace vortan
