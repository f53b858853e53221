// How the monitor shows the board's bytes: printable text and line layout as they are,
// every other byte visible as \xNN, or everything unchanged with -raw.
#include <gtest/gtest.h>

#include <string>

#include "pavo/MonitorText.h"

namespace pavo {
namespace {

std::string Shown(const std::string& bytes, bool raw) {
  return ShowBoardBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), raw);
}

struct ShownCase {
  std::string bytes;
  std::string shown;
};

TEST(MonitorText, ControlAndHighBytesBecomeVisible) {
  const ShownCase cases[] = {
      {"Hello, board ~!\r\n", "Hello, board ~!\r\n"},
      {"a\tb", "a\tb"},
      // An escape sequence cannot clear the screen or retitle the window.
      {"\x1b[2J", "\\x1B[2J"},
      {std::string("\0\x01\x07\x08\x7f", 5), "\\x00\\x01\\x07\\x08\\x7F"},
      {"\x80\xA5\xFF", "\\x80\\xA5\\xFF"},
      {"", ""},
  };
  for (const ShownCase& c : cases) EXPECT_EQ(Shown(c.bytes, false), c.shown) << c.shown;
}

TEST(MonitorText, RawPassesEveryByte) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) all += char(byte);
  EXPECT_EQ(Shown(all, true), all);
}

}  // namespace
}  // namespace pavo
