#pragma once
// What the disassembly view and the hex dump view share: whether a start address is still
// to be given, and the prompt that asks for one (their F9).
#include <cstdint>
#include <optional>

namespace vortan {

// True while a view has not yet accepted a start address: at program start and again
// whenever either view is left. A view that opens without one closes at once.
extern bool startAddressPending;

// Blanks the prompt and message rows, shows "Start Address : " and reads up to four hex
// digits. Nothing for anything that is not an address.
std::optional<uint16_t> AskStartAddress();

// The cursor is hidden when a view is left; a cursor that is hidden already stays as it
// is, so the shape kept for the next prompt is still a visible one.
void HideViewCursor();

}  // namespace vortan
