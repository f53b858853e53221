#pragma once
// The listings the views write to the open LOG file, in the form optionLogFormat chooses:
// the code listing in the Listing, the Assembler or the traced form, the data listing and the
// symbol lists in the Assembler form or else the Listing form.
#include <cstdint>

#include "vortan/core/Session.h"

namespace vortan {

// Writes the instructions from `start` to `end` to the open LOG file. An instruction that
// begins at or below `end` is written whole; the listing ends after the instruction that
// holds FFFFh. The traced form lists the range as `vortan --list --trace` does, with the
// names, comments and marks of the notes.
void WriteCodeListing(Session& session, uint16_t start, uint16_t end);
// Writes the bytes from `start` to `end` (both included) as data lines of 16 bytes and one
// last line of the 1 to 16 left.
void WriteDataListing(Session& session, uint16_t start, uint16_t end);
// Writes both symbol lists to the LOG file, then flushes it.
void WriteSymbolLists(Session& session);

}  // namespace vortan
