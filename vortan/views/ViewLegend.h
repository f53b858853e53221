#pragma once
// The key legend a view writes over the three text rows of the menu panel.
#include <cstdint>
#include <span>
#include <string_view>

namespace vortan {

struct LegendEntry {
  int column, row;
  std::string_view text;
  uint8_t attr;
};

// Blanks the characters of columns 2-79 of rows 2-4 (the panel keeps its colours), then
// writes the entries.
void DrawViewLegend(std::span<const LegendEntry> entries);

}  // namespace vortan
