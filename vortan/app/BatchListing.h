#pragma once
// vortan --list / --dump: a listing of a file written to standard output for a script,
// without the screen. Built from the same reader and listing lines as the workbench.
#include <cstdio>

#include "vortan/app/CommandLine.h"
#include "vortan/core/Session.h"

namespace vortan {

// Runs the listing the command line asks for over `session` (its symbol tables read, its code
// memory allocated). Returns the exit status: 0, 1 for a file that cannot be read or is
// faulty (one line on `err`), 2 for an unknown MCU type.
int RunBatchListing(Session& session, const CommandLine& line, std::FILE* out, std::FILE* err);

}  // namespace vortan
