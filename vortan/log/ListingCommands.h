#pragma once
// F10 of the views: open or close the LOG file, then write to it. The disassembly view
// writes the symbol lists or a code listing, the hex dump view a data listing.

#include "vortan/core/Session.h"

namespace vortan {

// F10 of the disassembly view.
void CodeViewLogCommand(Session& session);
// F10 of the hex dump view.
void DataViewLogCommand(Session& session);

}  // namespace vortan
