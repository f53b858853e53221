/*
 * Keeps the rows and the cursor of a simple terminal, fed with the board's output in pieces of any
 * size.
 */
#include "vortan/download/MonitorPane.h"

#include <algorithm>

namespace vortan {

namespace {

constexpr int kTabWidth = 8;
constexpr char kHexDigits[] = "0123456789ABCDEF";

}  // namespace

MonitorPane::MonitorPane(int columns, int rows)
    : columns_(std::max(columns, 1)), rows_(static_cast<size_t>(std::max(rows, 1))) {}

void MonitorPane::NewRow() {
  column_ = 0;
  if (row_ + 1 < Rows()) {
    ++row_;
    return;
  }
  // Dropping a row for each one added keeps the count fixed, and the cursor stays on the bottom
  // row.
  rows_.pop_front();
  rows_.emplace_back();
}

void MonitorPane::Put(char ch) {
  // A full row wraps only when the next character comes, so a line feed right after it leaves no
  // empty row.
  if (column_ >= columns_) NewRow();
  std::string& row = rows_[static_cast<size_t>(row_)];
  if (row.size() <= static_cast<size_t>(column_)) row.resize(static_cast<size_t>(column_) + 1, ' ');
  row[static_cast<size_t>(column_)] = ch;
  ++column_;
}

void MonitorPane::Feed(std::string_view bytes) {
  for (const char ch : bytes) {
    const auto byte = static_cast<unsigned char>(ch);
    if (ch == '\n') {
      NewRow();
    } else if (ch == '\r') {
      column_ = 0;
    } else if (ch == '\t') {
      // A tab writes at least one blank: from column 3 it goes to 8, from 8 to 16, but never past
      // the row's end.
      do {
        Put(' ');
      } while (column_ % kTabWidth != 0 && column_ < columns_);
    } else if (ch == '\b') {
      column_ = std::max(column_ - 1, 0);
    } else if (byte < 0x20 || byte == 0x7F) {
      for (const char shown : {'\\', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]}) Put(shown);
    } else {
      Put(ch);
    }
  }
}

}  // namespace vortan
