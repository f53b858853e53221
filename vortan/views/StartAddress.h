#pragma once
// What the disassembly view and the hex dump view share: the prompt that asks for a start
// address (on opening and on their F9), and the hiding of the cursor when they are left.
#include <cstdint>
#include <optional>

namespace vortan {

// Blanks the prompt and message rows, shows "Start Address : " and reads up to four hex
// digits. Nothing for anything that is not an address.
std::optional<uint16_t> AskStartAddress();

// The cursor is hidden when a view is left; a cursor that is hidden already stays as it
// is, so the shape kept for the next prompt is still a visible one.
void HideViewCursor();

}  // namespace vortan
