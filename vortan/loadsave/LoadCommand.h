#pragma once
// F1: loads a HEX, OMF-51 or binary file into code memory.
#include <cstdint>
#include <string>

#include "vortan/core/Session.h"

namespace vortan {

void LoadCommand(Session& session);
// The load of a file named on the command line: what F1 does after its questions, with the
// same messages. `format` is 'H', 'O' or 'B'; a binary file is placed from `binStart` on.
void LoadNamedFile(Session& session, const std::string& name, char format, uint16_t binStart);

}  // namespace vortan
