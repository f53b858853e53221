/*
 * Reads the names of a directory and tests single names, following symbolic links to tell
 * directories from other files.
 */
#include "vortan/platform/DirectoryListing.h"

#include <dirent.h>
#include <sys/stat.h>

namespace vortan {

std::vector<DirectoryEntry> ListDirectory(const std::string& directory) {
  std::vector<DirectoryEntry> entries;
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return entries;
  while (const dirent* entry = readdir(dir)) {
    DirectoryEntry item{entry->d_name, entry->d_type == DT_DIR};
    // Symbolic links and file systems that do not tell the type: ask for it.
    if (entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN) {
      struct stat info{};
      // The root is a case of its own, so that the path is /tmp and not //tmp.
      const std::string path = directory == "/" ? "/" + item.name : directory + "/" + item.name;
      // A link whose target is missing makes stat fail and counts as no directory.
      item.directory = stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
    entries.push_back(std::move(item));
  }
  closedir(dir);
  return entries;
}

bool NameIsExistingFile(const std::string& name) {
  struct stat info {};
  // Devices and pipes pass as files too.
  return !name.empty() && ::stat(name.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

}  // namespace vortan
