#pragma once
// What a download sends the board: the 1 KB blocks a load filled, and any other block that
// holds a byte other than 00h (a change typed where no load put anything, which would
// otherwise never reach the board), as Intel HEX text with the end record.
#include <cstdint>
#include <string>
#include <vector>

#include "vortan/core/AddressRange.h"
#include "vortan/core/CodeMemory.h"

namespace vortan {

struct DownloadImage {
  std::vector<AddressRange> ranges;  // runs of blocks, in address order
  uint32_t bytes = 0;                // data bytes in them
  std::string hexText;
};

DownloadImage BuildDownloadImage(const CodeMemory& code);

}  // namespace vortan
