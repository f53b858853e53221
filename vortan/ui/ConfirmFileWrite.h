#pragma once
// The question asked before a file that is already there is written to; the save command
// and the LOG file command use it.
#include <string>

namespace vortan {

// Results of the last ConfirmFileWrite. At most one of overwriteFile and appendFile is
// set; neither means Cancel.
extern bool fileExists;
extern bool overwriteFile;
extern bool appendFile;

// Sets the three flags for `name`; asks "Overwrite/Append/Cancel" only when the file exists.
void ConfirmFileWrite(const std::string& name);

}  // namespace vortan
