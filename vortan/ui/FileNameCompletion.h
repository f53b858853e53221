#pragma once
// Completing a typed file name as a shell does: the part after the last "/" is completed
// from the names in the directory before it.
#include <functional>
#include <string>
#include <vector>

#include "vortan/platform/DirectoryListing.h"

namespace vortan {
// The names in a directory ("." for the current one); empty when it cannot be read.
using DirectoryLister = std::function<std::vector<DirectoryEntry>(const std::string& directory)>;

struct Completion {
  std::string text;                     // the typed name, completed as far as all fits agree
  std::vector<std::string> candidates;  // sorted, directories with "/", when more than one fits
};

Completion CompleteFileName(const std::string& typed, const DirectoryLister& list);

}  // namespace vortan
