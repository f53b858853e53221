/*
 * Completes a typed path against the names its directory lists. A single fit completes the whole
 * name; several extend the text to their shared start and come back as sorted candidates. With no
 * fit the typed text is returned unchanged.
 */
#include "vortan/ui/FileNameCompletion.h"

#include <algorithm>

namespace vortan {

Completion CompleteFileName(const std::string& typed, const DirectoryLister& list) {
  // For "src/ma" the directory part is "src/", its slash kept, and the prefix is "ma".
  const size_t slash = typed.rfind('/');
  const std::string directoryPart = slash == std::string::npos ? std::string() : typed.substr(0, slash + 1);
  const std::string prefix = typed.substr(directoryPart.size());

  std::vector<DirectoryEntry> fits;
  for (DirectoryEntry& entry : list(directoryPart.empty() ? "." : directoryPart)) {
    if (entry.name == "." || entry.name == "..") continue;
    // Hidden names only when the typed part asks for them, as in a shell.
    if (entry.name[0] == '.' && (prefix.empty() || prefix[0] != '.')) continue;
    if (entry.name.compare(0, prefix.size(), prefix) == 0) fits.push_back(std::move(entry));
  }
  Completion result{typed, {}};
  if (fits.empty()) return result;
  if (fits.size() == 1) {
    result.text = directoryPart + fits[0].name + (fits[0].directory ? "/" : "");
    return result;
  }
  std::sort(fits.begin(), fits.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  // The longest start all fitting names share.
  std::string common = fits.front().name;
  // "main.c" and "map.h" leave "ma"; the result is never shorter than the typed prefix, since
  // every fit begins with it.
  for (const DirectoryEntry& entry : fits) {
    size_t same = 0;
    while (same < common.size() && same < entry.name.size() && common[same] == entry.name[same]) ++same;
    common.resize(same);
  }
  result.text = directoryPart + common;
  for (const DirectoryEntry& entry : fits) result.candidates.push_back(entry.name + (entry.directory ? "/" : ""));
  return result;
}

}  // namespace vortan
