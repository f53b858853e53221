#pragma once
// Where new HEX records join an existing HEX file that is appended to. The old text is cut
// at the end-of-text mark, and the end record(s) it ends with are dropped: a reader stops
// at the first end record, so records behind it would be lost.
#include <cstddef>
#include <string_view>

namespace vortan {

struct AppendJoin {
  size_t keep = 0;              // bytes of the old contents that stay in front
  std::string_view separator;   // line end put between them and the new records ("" or CR LF)
};

// Length of the old contents without the end-of-text mark: cut at the first 1Ah among the
// last 128 bytes, if there is one.
size_t EndOfTextCut(std::string_view oldContents);
AppendJoin JoinHexAppend(std::string_view oldContents);

}  // namespace vortan
