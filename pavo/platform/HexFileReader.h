#pragma once
// Reads a whole file into memory for the HEX download.
#include <string>

namespace pavo {

enum class FileReadResult { Ok, CannotOpen, CannotRead };

// Files larger than this are no HEX image of a 64 KB board; refusing them also keeps a
// device name such as /dev/zero from filling memory.
constexpr size_t kMaxHexFileBytes = 64u << 20;

FileReadResult ReadWholeFile(const std::string& path, std::string& contents, int& error);

}  // namespace pavo
