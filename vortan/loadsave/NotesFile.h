#pragma once
// The notes of a loaded file live beside it, in NAME.ctl (prog.hex: prog.ctl), in the form
// of `vortan --ctl`, so that the workbench and the batch listing agree on them. A load reads
// them; a file that cannot be read is said in the message row and left alone: the notes made
// then are kept until the exit but not written over it.
#include <string>
#include <string_view>

#include "vortan/core/Session.h"

namespace vortan {

// The notes of the file `loaded` into the session, with no steps of their own. Returns the
// problem shown for a control file that could not be read, empty when none.
std::string ReadNotesOf(Session& session, const std::string& loaded);

// Writes `control` to `fileName` as a save writes a file: a file there is replaced whole
// through a temporary file beside it, flushed with its directory. A failure keeps the old
// file, shows "File access error" with the name, and returns false: the notes stay in the
// session, which asks before they are dropped. The store of the session's notes.
bool WriteNotesFile(const std::string& fileName, const ControlFile& control);

}  // namespace vortan
