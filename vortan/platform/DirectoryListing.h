#pragma once
// The names in a directory of the file system, for completing typed file names.
#include <string>
#include <vector>

namespace vortan {

struct DirectoryEntry {
  std::string name;
  bool directory = false;
};

// The names in `directory` ("." for the current one), unsorted; empty when it cannot be read.
std::vector<DirectoryEntry> ListDirectory(const std::string& directory);

}  // namespace vortan
