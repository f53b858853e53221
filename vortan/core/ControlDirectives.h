#pragma once
// The directives of a control file as plain data: what the user knows of an image that a
// tracer cannot find out (entry points, names, ranges of code, data, text and tables of code
// addresses, comments). The session keeps the loaded file's; annotations/ControlFile.h reads
// and writes their text.
#include <cstdint>
#include <string>
#include <vector>

#include "vortan/core/AddressRange.h"

namespace vortan {

struct ControlEntry {
  uint16_t address = 0;
  std::string name;  // empty when the entry is given no name
  bool operator==(const ControlEntry&) const = default;
};

struct ControlLabel {
  uint16_t address = 0;
  std::string name;
  bool operator==(const ControlLabel&) const = default;
};

enum class ControlRangeKind { kCode, kData, kText, kWords };

struct ControlRange {
  ControlRangeKind kind = ControlRangeKind::kCode;
  AddressRange range;
  bool operator==(const ControlRange&) const = default;
};

struct ControlComment {
  uint16_t address = 0;
  std::string text;
  bool operator==(const ControlComment&) const = default;
};

// Each kind of directive in the order of the file.
struct ControlFile {
  std::vector<ControlEntry> entries;
  std::vector<ControlLabel> labels;
  std::vector<ControlRange> ranges;
  std::vector<ControlComment> comments;
  bool operator==(const ControlFile&) const = default;
};

}  // namespace vortan
