#pragma once
// Ctrl-F and F3 of both views: ask for a search (or repeat the last one) and find it from
// the cursor on.
#include <cstdint>
#include <functional>
#include <optional>

#include "vortan/core/Session.h"

namespace vortan {

constexpr uint8_t kKeySearch = 0x06;  // Ctrl-F

// Ctrl-F (ask) or F3 (repeat the last search; ask when there has been none) from the cursor
// at `cursor`. The disassembly view searches instruction texts too (`instructionsToo`).
// Hands the address found to `moveTo`, which moves the view there and draws it (true), or
// refuses the move with a message of its own and changes nothing (false); after a move it
// says "Search wrapped at FFFFh" / "... 0000h" where the search went round, over the rows
// that show the hit. Otherwise "Not found", "Invalid Input", or nothing after an Esc.
void SearchFromCursor(Session& session, uint16_t cursor, bool ask, bool instructionsToo,
                      const std::function<bool(uint16_t)>& moveTo);

}  // namespace vortan
