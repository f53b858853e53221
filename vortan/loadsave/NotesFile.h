#pragma once
// The notes of a loaded file live beside it, in NAME.ctl (prog.hex: prog.ctl), in the form
// of `vortan --ctl`, so that the workbench and the batch listing agree on them. A load reads
// them; a file that cannot be read is said in the message row and left alone: the notes made
// then are kept until the exit but not written over it.
#include <string>
#include <string_view>

#include "vortan/core/Session.h"

namespace vortan {

// The control file's name for a loaded file: its extension replaced by ".ctl" (added when it
// has none).
std::string NotesFileName(std::string_view loaded);

// The notes of the file `loaded` into the session, with no steps of their own. Returns the
// problem shown for a control file that could not be read, empty when none.
std::string ReadNotesOf(Session& session, const std::string& loaded);

// Writes `control` to `fileName` as a save writes a file (a failure keeps the old file and
// shows "File access error"): the store of the session's notes.
void WriteNotesFile(const std::string& fileName, const ControlFile& control);

}  // namespace vortan
