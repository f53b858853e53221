/*
 * Finds the symbol file, reads it whole into memory and hands the text to the parser, whose tables
 * go into the session. LoadSymbolFile wraps ReadSymbolFile so that path and problem reach the
 * session from every return in it, failures included. The tables are emptied before the search, so
 * a failed load does not leave those of an earlier one in place.
 */
#include "vortan/symbols/SymbolFile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <vector>

#include "vortan/core/Session.h"
#include "vortan/symbols/SymbolTables.h"

#ifndef VORTAN_DATA_DIR
#define VORTAN_DATA_DIR "/usr/local/share/vortan"
#endif

namespace vortan {

namespace {

// stat follows links, so a link to a regular file counts as one.
bool IsRegularFile(const std::string& path) {
  struct stat info{};
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string ProgramDirectory() {
  std::vector<char> path(4096);
  // readlink adds no terminating zero, so the string is built from the returned length; a failure
  // gives -1 and so an empty directory name.
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  std::string exe(path.data(), static_cast<size_t>(length));
  const size_t slash = exe.rfind('/');
  return slash == std::string::npos ? std::string() : exe.substr(0, slash);
}

std::optional<std::string> FindSymbolFile() {
  std::vector<std::string> directories{"."};
  if (std::string own = ProgramDirectory(); !own.empty()) {
    directories.push_back(own);
    // An installed program finds its data beside bin/, wherever the tree was installed to.
    directories.push_back(own + "/../share/vortan");
  }
  directories.push_back(VORTAN_DATA_DIR);
  for (const std::string& directory : directories) {
    for (const char* name : {"VORTAN.SYM", "vortan.sym"}) {
      // In the current directory the bare name is kept, so messages show VORTAN.SYM and not
      // ./VORTAN.SYM.
      const std::string path = directory == "." ? std::string(name) : directory + "/" + name;
      if (IsRegularFile(path)) return path;
    }
  }
  return std::nullopt;
}

SymbolFileLoad ReadSymbolFile(Session& session) {
  InstallSymbolTables(session, {});
  SymbolFileLoad load;
  const std::optional<std::string> path = FindSymbolFile();
  if (!path) return load;
  load.path = *path;
  // Plain stdio: a stream buffer read through an iterator throws on a read error instead
  // of reporting it, and the program would abort without a word.
  std::FILE* file = std::fopen(path->c_str(), "rb");
  if (file == nullptr) {
    load.problem = std::strerror(errno);
    return load;
  }
  std::string text;
  char block[4096];
  size_t got = 0;
  while ((got = std::fread(block, 1, sizeof block, file)) > 0) text.append(block, got);
  const bool failed = std::ferror(file) != 0;
  // errno is copied before fclose, which may overwrite it.
  const int readErrno = failed ? errno : 0;
  std::fclose(file);
  if (failed) {
    load.status = SymbolFileStatus::kReadError;
    load.problem = readErrno != 0 ? std::strerror(readErrno) : "read error";
    return load;
  }
  InstallSymbolTables(session, ParseSymbolText(text));
  // InstallSymbolTables has just set this flag. A file without an MCU type keeps the status
  // kNotAvailable, but carries a path and a problem.
  if (session.symbolFileLoaded) {
    load.status = SymbolFileStatus::kLoaded;
  } else {
    load.problem = text.empty() ? "the file is empty" : "no MCU type defined under [MCU]";
  }
  return load;
}

}  // namespace

SymbolFileLoad LoadSymbolFile(Session& session) {
  SymbolFileLoad load = ReadSymbolFile(session);
  session.symbolFilePath = load.path;
  session.symbolFileProblem = load.problem;
  return load;
}

std::string SymbolFileProblemText(const SymbolFileLoad& load) {
  if (load.path.empty() || load.problem.empty()) return {};
  return load.path + ": " + load.problem;
}

}  // namespace vortan
