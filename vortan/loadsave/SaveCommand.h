#pragma once
// F2: saves a range of code memory as an Intel HEX or a binary file.
#include "vortan/core/Session.h"

namespace vortan {

void SaveCommand(Session& session);

}  // namespace vortan
