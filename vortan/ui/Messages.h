#pragma once
// The numbered messages of the message row and the clearing of the prompt area.
#include <cstdint>
#include <string_view>

namespace vortan {

// The numbered messages; each value is the message's number in the table.
enum class Message : uint8_t {
  InvalidInput = 0,
  DisplayBufferExceeded = 1,
  InvalidObjFileFormat = 2,
  ChecksumError = 3,
  NothingLoaded = 4,  // "No absolute code/data has been loaded !"
  FileAccessError = 5,
  EndOfCodeMemory = 6,  // "End of code memory - input lower address"
  InvalidInstruction = 7,
  CodeMemoryLimitReached = 8,
  DisassemblerStartReached = 9,
  InvalidAddress = 10,
  StartAfterEnd = 12,  // "Start address is greater than end address"
  InvalidFileFormat = 13,
  SymbolFileUnavailable = 14,
  NoSymbols = 15,
  NoMcuType = 16,  // "MCU selection is not available - no MCU-type defined"
  // Notes after a load's total, numbered on from the table of the original messages.
  AddressesFolded = 17,  // bytes that belong above FFFFh were stored at their low 16 bits
  TotalBeyondField = 18,  // the total has more than the eight digits the field shows
};

struct ErrorEntry {
  std::string_view text;
  int holdMs;
};
// Text and hold time of a message number (numbers without an entry: "Unknown Error").
ErrorEntry ErrorMessage(uint8_t number);
inline ErrorEntry ErrorMessage(Message message) { return ErrorMessage(static_cast<uint8_t>(message)); }

// Shows the message in the message row, beeps, holds it, erases it. A key that is waiting
// (or comes during the hold) ends the hold at once; the message then stays in the row until
// the next thing drawn there, so that nothing typed ahead waits behind it.
void ShowError(Message message);
// The same with what went wrong after the message's text ("Invalid Instruction: value out
// of range"); without a detail the message alone.
void ShowError(Message message, std::string_view detail);
// The error signal (bell, two 30 ms tones) followed by the hold time; false when a key ended
// it early (HoldUnlessKey).
bool Beep(int holdMs);
// Shows a text of the workbench's own (what an undo took back, where a search wrapped, where
// a load broke off) in the message row without the error signal, holds it, erases it; a
// key ends the hold as in ShowError.
constexpr int kNoticeHoldMs = 1000;
void ShowNotice(std::string_view text, int holdMs = kNoticeHoldMs);
// Blanks the prompt and message area (columns 2-57 of both rows).
void ClearMessageLine();

}  // namespace vortan
