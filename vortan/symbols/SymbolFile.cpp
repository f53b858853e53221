#include "vortan/symbols/SymbolFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <vector>

#include "vortan/shell/Workbench.h"
#include "vortan/symbols/SymbolTables.h"

#ifndef VORTAN_DATA_DIR
#define VORTAN_DATA_DIR "/usr/local/share/vortan"
#endif

namespace vortan {

namespace {

bool IsRegularFile(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ProgramDirectory() {
  std::vector<char> path(4096);
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  std::string exe(path.data(), static_cast<size_t>(length));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::optional<std::string> FindSymbolFile() {
  std::vector<std::string> directories{"."};
  if (std::string own = ProgramDirectory(); !own.empty()) directories.push_back(own);
  directories.push_back(VORTAN_DATA_DIR);
  for (const std::string& directory : directories) {
    for (const char* name : {"VORTAN.SYM", "vortan.sym"}) {
      const std::string path = directory == "." ? std::string(name) : directory + "/" + name;
      if (IsRegularFile(path)) return path;
    }
  }
  return std::nullopt;
}

}  // namespace

SymbolFileStatus LoadSymbolFile(std::string& error) {
  InstallSymbolTables({});
  const std::optional<std::string> path = FindSymbolFile();
  if (!path) return SymbolFileStatus::kNotAvailable;
  std::ifstream file(*path, std::ios::binary);
  if (!file) return SymbolFileStatus::kNotAvailable;
  errno = 0;
  const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (file.bad()) {
    error = *path + ": " + (errno != 0 ? std::strerror(errno) : "read error");
    return SymbolFileStatus::kReadError;
  }
  InstallSymbolTables(ParseSymbolText(text));
  return symbolFileLoaded ? SymbolFileStatus::kLoaded : SymbolFileStatus::kNotAvailable;
}

}  // namespace vortan
