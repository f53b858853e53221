#pragma once
// The question asked before a file that is already there is written to; the save command
// and the LOG file command use it.
#include <string>

namespace vortan {

// How the file is to be written: kCreate for a name that is not yet a file, the other
// three are the answers to the question.
enum class FileWriteChoice { kCancel, kCreate, kOverwrite, kAppend };

// Asks "Overwrite/Append/Cancel" only when `name` is an existing file.
FileWriteChoice ConfirmFileWrite(const std::string& name);

}  // namespace vortan
