// The pane of the monitor screen as a simple terminal: rows, line ends, wrapping, scrolling.
#include "vortan/download/MonitorPane.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

std::vector<std::string> RowsOf(const MonitorPane& pane) {
  std::vector<std::string> rows;
  for (int row = 0; row < pane.Rows(); ++row) rows.push_back(pane.Row(row));
  return rows;
}

TEST(MonitorPane, BytesComeAsTheyArriveAndLineEndsStartRows) {
  MonitorPane pane(10, 3);
  pane.Feed("BLINKY");
  EXPECT_EQ(RowsOf(pane), (std::vector<std::string>{"BLINKY", "", ""}));
  pane.Feed(" 1.0\r\n> ");
  EXPECT_EQ(RowsOf(pane), (std::vector<std::string>{"BLINKY 1.0", "> ", ""}));
  EXPECT_EQ(pane.CursorRow(), 1);
  EXPECT_EQ(pane.CursorColumn(), 2);
  // A carriage return alone goes back to the row's start: a count written over itself.
  pane.Feed("\r10%\r20%");
  EXPECT_EQ(pane.Row(1), "20%");
}

TEST(MonitorPane, AFullRowGoesOnInTheNextAndTheTopScrollsAway) {
  MonitorPane pane(4, 2);
  pane.Feed("abcdefgh");
  EXPECT_EQ(RowsOf(pane), (std::vector<std::string>{"abcd", "efgh"}));
  // Exactly full, then CR LF: no empty row in between.
  pane.Feed("\r\nij");
  EXPECT_EQ(RowsOf(pane), (std::vector<std::string>{"efgh", "ij"}));
  pane.Feed("\n\n");
  EXPECT_EQ(RowsOf(pane), (std::vector<std::string>{"", ""}));
}

TEST(MonitorPane, TabsBackspacesAndOtherControlBytes) {
  MonitorPane pane(20, 2);
  pane.Feed("a\tb\x08" "c");
  EXPECT_EQ(pane.Row(0), "a       c");
  pane.Feed(std::string("\n\x1b[0m\x00\x7f", 7));
  EXPECT_EQ(pane.Row(1), "\\x1B[0m\\x00\\x7F");
  pane.Feed(std::string(1, static_cast<char>(0xE9)));
  EXPECT_EQ(pane.Row(1).back(), static_cast<char>(0xE9));
}

}  // namespace
}  // namespace vortan
