#pragma once
// Ctrl-F and F3 of both views: ask for a search (or repeat the last one) and find it from
// the cursor on.
#include <cstdint>
#include <optional>

#include "vortan/core/Session.h"

namespace vortan {

constexpr uint8_t kKeySearch = 0x06;  // Ctrl-F

// Ctrl-F (ask) or F3 (repeat the last search; ask when there has been none) from the cursor
// at `cursor`. The disassembly view searches instruction texts too (`instructionsToo`).
// Returns the address found, after "Search wrapped at FFFFh" / "... 0000h" where the search
// went round; nothing after "Not found", "Invalid Input" or an Esc.
std::optional<uint16_t> SearchFromCursor(Session& session, uint16_t cursor, bool ask, bool instructionsToo);

}  // namespace vortan
