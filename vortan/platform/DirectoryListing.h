#pragma once
// The names in a directory of the file system, for completing typed file names, and
// whether a name is a file that is there.
#include <string>
#include <vector>

namespace vortan {

struct DirectoryEntry {
  std::string name;
  bool directory = false;
};

// The names in `directory` ("." for the current one), unsorted; empty when it cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& directory);

// True when the file system knows the name and it is not a directory.
bool NameIsExistingFile(const std::string& name);

}  // namespace vortan
