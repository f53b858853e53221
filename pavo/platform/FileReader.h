#pragma once
// What pavo needs from the file system: the whole HEX file in memory. The real reader is
// PosixFileReader; tests put files, and failures, behind the same interface.
#include <string>

namespace pavo {

enum class FileReadResult { Ok, CannotOpen, CannotRead };

class FileReader {
 public:
  virtual ~FileReader() = default;
  // On failure `reason` gives the system's words for it and `contents` is empty.
  virtual FileReadResult ReadWholeFile(const std::string& path, std::string& contents, std::string& reason) = 0;
};

}  // namespace pavo
