/*
 * Replaces the panel's legend, blanking its three rows first so no old text remains.
 */
#include "vortan/views/ViewLegend.h"

#include "vortan/ui/Screen.h"

namespace vortan {

void DrawViewLegend(std::span<const LegendEntry> entries) {
  FillRectChar(2, 2, 78, 3, ' ');
  for (const LegendEntry& entry : entries) PutTextAttr(entry.column, entry.row, entry.text, entry.attr);
}

}  // namespace vortan
