#pragma once
// The one LOG file of the run: the session's logFile (open while it is there) and logFileName.
// A write that fails (a full disk, a file size limit) costs only the LOG file: the user
// gets "File access error", the file is closed, the status field shows "closed" and the
// name goes back to VORTAN.LOG; code memory and everything else go on.
#include <string>
#include <string_view>

#include "vortan/core/Session.h"

namespace vortan {

// Opens the LOG file under `name` (created or emptied, or appended to); false when it
// cannot be opened. logFileName is the caller's.
bool OpenLogFile(Session& session, const std::string& name, bool append);
// Adds one line and CR LF; nothing happens while the LOG file is closed.
void WriteLogLine(Session& session, std::string_view text);
// Hands everything written so far to the file system.
void FlushLog(Session& session);
// Closes the LOG file (the status field and the name are the caller's); "File access error"
// when the last lines cannot be written or the close fails.
void CloseLogFile(Session& session);
// The last step of the program before the screen is given back: closes an open LOG file so
// that every line reaches it, with "File access error" when they cannot.
void CloseLogAtExit(Session& session);

// The LOG-File status field of the bottom panel ("opened" or "closed"). While the file is
// open it also writes the four header lines into it.
void ShowLogStatus(Session& session);

}  // namespace vortan
