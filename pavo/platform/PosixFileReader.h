#pragma once
// Reads a whole file into memory for the HEX download.
#include <string>

#include "pavo/platform/FileReader.h"

namespace pavo {

// Files larger than this are no HEX image of a 64 KB board.
constexpr size_t kMaxHexFileBytes = 64u << 20;

class PosixFileReader : public FileReader {
 public:
  FileReadResult ReadWholeFile(const std::string& path, std::string& contents, std::string& reason) override;
};

}  // namespace pavo
