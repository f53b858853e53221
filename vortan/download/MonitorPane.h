#pragma once
// The board's output as the monitor screen shows it: a pane of rows that takes the bytes as
// they come, like a simple terminal. A line feed starts a new row, a carriage return goes
// back to the row's start, a tab to the next multiple of 8, a backspace one column back; a
// row full to the pane's width goes on in the next; the top row scrolls away. Any other
// control byte shows as \xNN.
#include <deque>
#include <string>
#include <string_view>

namespace vortan {

class MonitorPane {
 public:
  MonitorPane(int columns, int rows);

  void Feed(std::string_view bytes);
  // Row `row` (0 at the top), as long as what was written on it.
  const std::string& Row(int row) const { return rows_[static_cast<size_t>(row)]; }
  int Rows() const { return static_cast<int>(rows_.size()); }
  // Where the next byte goes (0-based).
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }

 private:
  void Put(char ch);
  void NewRow();

  int columns_;
  std::deque<std::string> rows_;
  int row_ = 0, column_ = 0;
};

}  // namespace vortan
