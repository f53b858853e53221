#pragma once
// The listings the views write to the open LOG file, in the form optionLogFormat chooses.
#include <cstdint>

#include "vortan/core/Session.h"

namespace vortan {

// Writes the instructions from `start` to `end` to the open LOG file. An instruction that
// begins at or below `end` is written whole; the listing ends after the instruction that
// holds FFFFh.
void WriteCodeListing(Session& session, uint16_t start, uint16_t end);
// Writes the bytes from `start` to `end` (both included) as data lines of 16 bytes and one
// last line of the 1 to 16 left.
void WriteDataListing(Session& session, uint16_t start, uint16_t end);
// Writes both symbol lists to the LOG file, then flushes it.
void WriteSymbolLists(Session& session);

}  // namespace vortan
