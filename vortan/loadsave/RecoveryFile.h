#pragma once
// Unsaved work kept when the workbench is ended by a signal (the terminal closed, an SSH link
// dropped, a shutdown): the image as Intel HEX in a file of its own under the user's state
// directory, as editors keep theirs, and the look for such a file at the next start.
#include <ctime>
#include <optional>
#include <string>
#include <string_view>

#include "vortan/core/CodeMemory.h"

namespace vortan {

// Where recovery files go: $XDG_STATE_HOME/vortan (only an absolute XDG_STATE_HOME counts,
// as the XDG base directory rules say), else $HOME/.local/state/vortan; empty when neither
// is set. Either argument may be null.
std::string RecoveryDirectory(const char* stateHome, const char* home);
// The directory for this process's environment.
std::string RecoveryDirectory();

// "vortan-20261218-081500-4242.hex": the local date and time and the process id, so that
// the names sort by time and two runs never meet.
std::string RecoveryFileName(const std::tm& when, long pid);
bool IsRecoveryFileName(std::string_view name);

// What a recovery file holds: every 1 KB block that is filled or holds a byte other than
// 00h (a byte typed where no file was loaded), as 16-byte data records, then the end record.
std::string RecoveryContents(const CodeMemory& code);

// The file written, or why not.
struct RecoveryOutcome {
  bool written = false;
  std::string text;  // the file's full name, or the reason
};
// Writes the recovery file of this moment and process into `directory`, which is made (for
// the user alone) when it is not there. The file is readable by the user alone and counts
// as written only once it and its directory entry are flushed to the disk.
RecoveryOutcome WriteRecoveryFile(const CodeMemory& code, const std::string& directory);

// What an end by a signal does with code memory: with unsaved changes, writes the recovery
// file into RecoveryDirectory() and returns the line for standard error that names it (or
// says why it could not be written); without, writes nothing and returns nothing.
std::string KeepUnsavedWork(const CodeMemory& code);

// The newest recovery file in `directory` (its full name), if there is one.
std::optional<std::string> NewestRecoveryFile(const std::string& directory);

}  // namespace vortan
