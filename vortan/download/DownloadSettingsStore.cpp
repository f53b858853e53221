/*
 * Finds, reads and writes the file that keeps the download settings. Loading always gives usable
 * settings: the defaults stand in for a missing or unreadable file, and the problem text tells the
 * two apart. Saving makes the folders first and then hands the formatted text to SaveToFile.
 * Failures come back as text, so the caller decides how to show them.
 */
#include "vortan/download/DownloadSettingsStore.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "vortan/objfile/ObjectFileStore.h"

namespace vortan {

namespace {

constexpr char kFileName[] = "download.conf";
// A settings file is a few lines; anything bigger is no settings file.
constexpr uint64_t kMaxSettingsBytes = 64 * 1024;

std::string Problem(std::string_view what) { return std::string(kFileName) + " " + std::string(what); }

// Makes the folder and those above it that are missing (private, as the XDG rules ask).
bool MakeFolders(const std::string& folder) {
  // The search starts at 1 to pass over the leading slash: "/home/u/.config" tries "/home",
  // "/home/u" and then the whole path. A folder that is already there is no failure.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

std::string DownloadSettingsPath(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') return std::string(xdgConfigHome) + "/vortan/" + kFileName;
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.config/vortan/" + kFileName;
  return {};
}

std::string DownloadSettingsPath() { return DownloadSettingsPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME")); }

SettingsParse LoadDownloadSettings(const std::string& path, const DownloadSettings& defaults) {
  struct stat info {};
  if (path.empty()) return {defaults, {}};
  if (::stat(path.c_str(), &info) != 0) {
    // No file is the normal state before the first save, so it is not reported as a problem.
    if (errno == ENOENT) return {defaults, {}};
    return {defaults, Problem(std::string("cannot be read: ") + std::strerror(errno))};
  }
  // Checked before opening, as opening a named pipe could wait for a writer.
  if (!S_ISREG(info.st_mode)) return {defaults, Problem("is not a file")};
  std::unique_ptr<InputFile> file = InputFile::Open(path);
  if (!file) return {defaults, Problem(std::string("cannot be read: ") + std::strerror(errno))};
  // The size is checked before a buffer of that size is made.
  if (file->Size() > kMaxSettingsBytes) return {defaults, Problem("is too large for a settings file")};
  std::string text(static_cast<size_t>(file->Size()), '\0');
  size_t got = 0;
  // A read may give less than was asked for. If the file ends early, the text is cut to what came,
  // so no zero bytes reach the parser.
  while (got < text.size()) {
    const long n = file->ReadBlock(std::span(reinterpret_cast<uint8_t*>(text.data()) + got, text.size() - got));
    if (n < 0) return {defaults, Problem(std::string("cannot be read: ") + std::strerror(errno))};
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  text.resize(got);
  SettingsParse parse = ParseDownloadSettings(text, defaults);
  if (!parse.problem.empty()) parse.problem = Problem(parse.problem);
  return parse;
}

SettingsParse LoadDownloadSettings() {
  return LoadDownloadSettings(DownloadSettingsPath(), DefaultDownloadSettings(std::getenv("PAVO_COM1")));
}

std::string SaveDownloadSettings(const std::string& path, const DownloadSettings& settings) {
  if (path.empty()) return "no HOME to keep the settings in";
  // The path must hold a slash, as those from DownloadSettingsPath do.
  const std::string folder = path.substr(0, path.rfind('/'));
  if (!MakeFolders(folder)) return std::string("cannot make ") + folder + ": " + std::strerror(errno);
  // MakeFolders leaves EEXIST behind for folders already there; without the reset, a failed write
  // that sets no errno would be blamed on that.
  errno = 0;
  if (!SaveToFile(path, FormatDownloadSettings(settings), SaveMode::kOverwrite)) {
    return std::string("cannot write ") + kFileName + (errno != 0 ? std::string(": ") + std::strerror(errno) : "");
  }
  return {};
}

}  // namespace vortan
