#pragma once
// F10 of the views: open or close the LOG file, then write to it. The disassembly view
// writes the symbol lists or a code listing, the hex dump view a data listing.
#include <cstdint>

#include "vortan/core/Session.h"

namespace vortan {

// F10 of the disassembly view.
void CodeViewLogCommand(Session& session);
// F10 of the hex dump view.
void DataViewLogCommand(Session& session);

struct ListingRange {
  bool accepted = false;
  uint16_t start = 0;
  uint16_t end = 0;  // belongs to the range
};
// Asks for the start and end address in the message row. A range that is not accepted has
// had its message ("Invalid address", "Start address is greater than end address").
ListingRange AskListingRange();

}  // namespace vortan
