#pragma once
// The file-system side of the load and save commands: opening a file to load, learning
// whether a name is an existing file, and writing a save so that a failure never costs the
// old contents.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "vortan/objfile/ByteSource.h"

namespace vortan {

// A regular file opened for reading. Anything else (a directory, a FIFO, a device) cannot
// be loaded: reading it would block, never end, or mean nothing.
class InputFile : public ByteSource {
 public:
  static std::unique_ptr<InputFile> Open(const std::string& name);
  ~InputFile() override;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  uint64_t Size() const { return size_; }
  long ReadBlock(std::span<uint8_t> buffer) override;
  // Back to the first byte, for a second pass over the file. False when that fails.
  bool Rewind();

 private:
  InputFile(int fd, uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  uint64_t size_;
};


enum class SaveMode {
  kOverwrite,  // the file gets exactly the new bytes (created when it is not there)
  kAppendBin,  // the new bytes go behind all old ones
  kAppendHex,  // old text cut at the end-of-text mark and freed of its end record(s) first
};

// Writes `bytes` to the named file. Returns false when the file cannot be opened or created
// or a write fails; the old contents are then as they were. An existing regular file is
// replaced through a temporary file in its directory (a symbolic link's target is replaced,
// permissions and owner are kept). A file that cannot be replaced that way (no temporary
// file can be made, its owner cannot be kept, the rename is refused) or that has other hard
// links is written in place, and a write there that fails is undone. A save counts as done
// only when the file and the directory of its new name are flushed to the disk. Devices
// and FIFOs are written directly; a terminal is refused.
bool SaveToFile(const std::string& name, std::string_view bytes, SaveMode mode);

// Makes `directory` and every directory above it that is not there, for the user alone
// (mode 0700). True when it is there afterwards.
bool MakePrivateDirectories(const std::string& directory);
// Creates `name`, which must not be there yet, readable and writable by the user alone, with
// `bytes`; true only once the file and its directory entry are flushed to the disk. No file
// is left behind when that fails (errno then says why).
bool CreatePrivateFile(const std::string& name, std::string_view bytes);

// Removes the name from the file system (a file that has served). False when it cannot.
bool RemoveFile(const std::string& name);

// Writes the file in place: the new contents differ from `oldContents` from offset `keep`
// on. On failure the old bytes are put back. `fd` is open for writing.
bool RewriteInPlace(int fd, std::string_view oldContents, size_t keep, std::string_view tail);

}  // namespace vortan
