/*
 * Saves unsaved code memory as an Intel HEX file and finds the latest such file again.
 * KeepUnsavedWork picks the directory, then WriteRecoveryFile makes it, builds name and contents
 * and creates the file; a failure comes back as text for the caller to print. NewestRecoveryFile
 * judges files by name alone, so RecoveryFileName and IsRecoveryFileName must change together.
 */
#include "vortan/loadsave/RecoveryFile.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/objfile/ObjectFileWriters.h"
#include "vortan/platform/DirectoryListing.h"

namespace vortan {

namespace {

constexpr std::string_view kPrefix = "vortan-";
constexpr std::string_view kSuffix = ".hex";
constexpr uint32_t kBlockSize = 0x400;
}  // namespace

// A relative or empty XDG_STATE_HOME falls through to HOME, which only has to be non-empty.
std::string RecoveryDirectory(const char* stateHome, const char* home) {
  if (stateHome != nullptr && stateHome[0] == '/') return std::string(stateHome) + "/vortan";
  if (home != nullptr && home[0] != '\0') return std::string(home) + "/.local/state/vortan";
  return {};
}

std::string RecoveryDirectory() { return RecoveryDirectory(std::getenv("XDG_STATE_HOME"), std::getenv("HOME")); }

std::string RecoveryFileName(const std::tm& when, long pid) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &when);
  return std::string(kPrefix) + stamp + "-" + std::to_string(pid) + std::string(kSuffix);
}

// Checks the shape, not the date: a stamp of 99999999-999999 passes. The prefix and suffix have no
// character in common, so they cannot overlap in a short name and the length taken below cannot
// wrap.
bool IsRecoveryFileName(std::string_view name) {
  // vortan-YYYYMMDD-HHMMSS-PID.hex
  constexpr size_t kStampLength = 15;
  if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix)) return false;
  const std::string_view middle = name.substr(kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
  // The shortest middle is 17 characters: 15 of stamp, a dash and one digit. This test comes first
  // to keep indexes 8 and 15 in range.
  if (middle.size() < kStampLength + 2 || middle[8] != '-' || middle[kStampLength] != '-') return false;
  const auto digit = [](char c) { return c >= '0' && c <= '9'; };
  for (size_t i = 0; i < middle.size(); ++i) {
    if (i != 8 && i != kStampLength && !digit(middle[i])) return false;
  }
  return true;
}

std::string RecoveryContents(const CodeMemory& code) {
  std::string out;
  int block = 0;
  while (block < kBlockCount) {
    if (!code.BlockHoldsWork(block)) {
      ++block;
      continue;
    }
    // Neighbouring blocks make one run of records.
    int end = block + 1;
    while (end < kBlockCount && code.BlockHoldsWork(end)) ++end;
    // Blocks 2 and 3 give 0800h to 0FFFh. The end is worked out in 32 bits: an `end` of 64 gives
    // 10000h, less 1 is FFFFh.
    WriteHexRecords(out, code, static_cast<uint16_t>(block * kBlockSize),
                    static_cast<uint16_t>(static_cast<uint32_t>(end) * kBlockSize - 1));
    block = end;
  }
  WriteHexEndRecord(out);
  return out;
}

RecoveryOutcome WriteRecoveryFile(const CodeMemory& code, const std::string& directory) {
  if (directory.empty()) return {false, "neither XDG_STATE_HOME nor HOME is set"};
  if (!MakePrivateDirectories(directory)) return {false, "cannot make " + directory + ": " + std::strerror(errno)};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string name = directory + "/" + RecoveryFileName(local, static_cast<long>(getpid()));
  if (!CreatePrivateFile(name, RecoveryContents(code))) {
    return {false, "cannot write " + name + ": " + std::strerror(errno)};
  }
  return {true, name};
}

std::string KeepUnsavedWork(const CodeMemory& code) {
  if (!code.HasUnsavedChanges()) return {};
  const RecoveryOutcome outcome = WriteRecoveryFile(code, RecoveryDirectory());
  if (!outcome.written) return "vortan: the unsaved changes could not be kept: " + outcome.text;
  return "vortan: the unsaved changes are kept in " + outcome.text + " (F1 offers it at the next start)";
}

std::optional<std::string> NewestRecoveryFile(const std::string& directory) {
  if (directory.empty()) return std::nullopt;
  std::optional<std::string> newest;
  for (const DirectoryEntry& entry : ListDirectory(directory)) {
    if (entry.directory || !IsRecoveryFileName(entry.name)) continue;
    // The stamp has a fixed width with the year first, so the greater text is the later time.
    // Within one second the process ids compare as text, 99 above 100.
    if (!newest || entry.name > *newest) newest = entry.name;
  }
  if (!newest) return std::nullopt;
  return directory + "/" + *newest;
}

}  // namespace vortan
