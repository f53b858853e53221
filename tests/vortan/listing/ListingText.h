#pragma once
// What the listing tests and the tracer's fuzz target read listings with: a listing written
// into one text, and how many bytes a data line's operands stand for.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

#include "vortan/listing/CodeListing.h"
#include "vortan/listing/ListingOutput.h"

namespace vortan::test {

inline std::string ListingText(const trace::CodeImage& image, const CodeListingRequest& request) {
  std::string text;
  ListingOutput out([&text](std::string_view lines) {
    text += lines;
    return true;
  });
  WriteCodeListing(image, request, out);
  out.Finish();
  return text;
}

// The bytes the operands of a data line in the workbench's spelling stand for: each quoted
// character, each other operand (a number, LOW(...), HIGH(...)) one. `npos` for a text
// without its closing quote.
inline size_t DataBytes(std::string_view operands) {
  size_t count = 0;
  for (size_t at = 0; at < operands.size();) {
    if (operands[at] == '\'') {
      const size_t close = operands.find('\'', at + 1);
      if (close == std::string_view::npos) return std::string_view::npos;
      count += close - at - 1;
      at = close + 2;
    } else {
      ++count;
      at = std::min(operands.find(',', at), operands.size()) + 1;
    }
  }
  return count;
}

}  // namespace vortan::test
