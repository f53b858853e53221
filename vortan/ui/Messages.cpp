/*
 * Shows numbered errors and free notices in the message row and holds them for a time that a key
 * can cut short. ShowError looks up text and hold time by number, draws the text and leaves signal
 * and hold to Beep; ShowNotice does the same without the signal. Both blank the row only after a
 * full hold.
 */
#include "vortan/ui/Messages.h"

#include <array>
#include <string>

#include "vortan/ui/ConsoleServices.h"
#include "vortan/ui/Screen.h"
#include "vortan/ui/ScreenLayout.h"

namespace vortan {

namespace {

constexpr int kMessageColumn = 3;
constexpr int kMessageWidth = 55;
constexpr ErrorEntry kUnknownError{"Unknown Error", 1000};

// The position is the message number, so the order must match the Message values. Entry 11 has to
// stay, or every later message would show its neighbour's text.
constexpr std::array<ErrorEntry, 19> kErrorTable{{
    {"Invalid Input", 300},
    {"Display buffer exceeded", 500},
    {"Invalid OBJ-File format", 1000},
    {"Checksum error", 700},
    {"No absolute code/data has been loaded !", 1500},
    {"File access error", 700},
    {"End of code memory - input lower address", 1000},
    {"Invalid Instruction", 700},
    {"Code memory limit reached", 700},
    {"Disassembler start address reached", 700},
    {"Invalid address", 700},
    kUnknownError,  // number 11 has no text of its own
    {"Start address is greater than end address", 1000},
    {"Invalid File Format", 1000},
    {"Symbol definition file: not available or invalid format", 3000},
    {"No symbols available", 1000},
    {"MCU selection is not available - no MCU-type defined", 1000},
    {"Addresses above FFFFh folded onto 0000h-FFFFh", 2000},
    {"More than FFFFFFFFh bytes loaded", 2000},
}};

}  // namespace

ErrorEntry ErrorMessage(uint8_t number) {
  // The number is unsigned, so one comparison is enough: 18 gets the last entry, 19 to 255 the
  // fallback.
  return number < kErrorTable.size() ? kErrorTable[number] : kUnknownError;
}

void ShowError(Message message) { ShowError(message, {}); }

void ShowError(Message message, std::string_view detail) {
  const ErrorEntry entry = ErrorMessage(message);
  const std::string blanks(kMessageWidth, ' ');
  std::string text(entry.text);
  if (!detail.empty()) text.append(": ").append(detail);
  PutTextAttr(kMessageColumn, ScreenLayout.messageRow, blanks, kAttrPanel);
  // Cut after the detail is joined on, so text and detail share the 55 columns and end at column
  // 57 at the latest. The blanks written before wipe what a longer message left.
  PutTextAttr(kMessageColumn, ScreenLayout.messageRow, std::string_view(text).substr(0, kMessageWidth), kAttrKey);
  if (Beep(entry.holdMs)) PutText(kMessageColumn, ScreenLayout.messageRow, blanks);
}

bool Beep(int holdMs) {
  // Two short tones, then the hold. The terminal rings its bell once for the pair, and not
  // for a message that a key typed ahead passes over at once: a paste of a thousand wrong
  // keys does not ring a thousand times.
  if (!TheConsole().WaitForKey(0)) TheConsole().Bell();
  Tone(1024);
  bool held = HoldUnlessKey(30);
  Tone(816);
  // Once a key has cut a hold, && skips the later ones, but the second tone and Silence still run,
  // so no tone is left sounding.
  held = held && HoldUnlessKey(30);
  Silence();
  return held && HoldUnlessKey(holdMs);
}

void ShowNotice(std::string_view text, int holdMs) {
  const std::string blanks(kMessageWidth, ' ');
  PutTextAttr(kMessageColumn, ScreenLayout.messageRow, blanks, kAttrPanel);
  PutTextAttr(kMessageColumn, ScreenLayout.messageRow, text.substr(0, kMessageWidth), kAttrKey);
  if (HoldUnlessKey(holdMs)) PutText(kMessageColumn, ScreenLayout.messageRow, blanks);
}

void ClearMessageLine() {
  // One blank more than a message has columns, because the clearing starts at column 2 and not at
  // 3.
  const std::string blanks(56, ' ');
  PutTextAttr(2, ScreenLayout.promptRow, blanks, kAttrPanel);
  PutTextAttr(2, ScreenLayout.messageRow, blanks, kAttrPanel);
}

}  // namespace vortan
