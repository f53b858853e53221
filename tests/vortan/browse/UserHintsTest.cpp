// The names and directives a user hands in, made into the tracer's hints: whose word wins
// where two name one address, which names are left out.
#include "vortan/browse/UserHints.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace vortan {
namespace {

TEST(UserHintsTest, TheUsersWordWinsAndUnusableNamesAreLeftOut) {
  ToolchainNames toolchain;
  // 0100h has two names and _putc two addresses, so both kinds of clash occur: _main and the _putc
  // at 0200h are the ones expected below. The names at 0400h, 0410h and 0420h start with a digit,
  // start with a dollar sign or run to 40 characters, and all three must be missing.
  toolchain.code = {{"_main", 0x0100}, {"main_alias", 0x0100}, {"_putc", 0x0200}, {"_label", 0x0300},
                    {"1bad", 0x0400}, {"$tmp", 0x0410}, {std::string(40, 'x'), 0x0420}, {"_putc", 0x0500}};
  toolchain.data = {{"_count", 0x30}, {"_P1", 0x90}, {"_count", 0x31}};
  ControlFile control;
  // The entry at 0700h has an empty name: it must still be listed as an entry, yet add nothing to
  // the names.
  control.entries = {{0x0600, "service"}, {0x0700, ""}};
  control.labels = {{0x0300, "user_label"}};
  control.ranges = {{ControlRangeKind::kWords, {0x0800, 0x0803}}, {ControlRangeKind::kText, {0x0900, 0x090F}}};
  control.comments = {{0x0100, "start here"}};
  const trace::TraceHints hints = HintsFor(toolchain, control, {0x0050}, true);

  EXPECT_TRUE(hints.guess);
  // Vector equality checks the order too: 0050h, handed in separately, stands before the control
  // file's entries.
  EXPECT_EQ(hints.entries, (std::vector<uint16_t>{0x0050, 0x0600, 0x0700}));
  const std::map<uint16_t, std::string> names = {
      {0x0100, "_main"}, {0x0200, "_putc"}, {0x0300, "user_label"}, {0x0600, "service"}};
  EXPECT_EQ(hints.names, names) << "the first name of an address, a control file's over a toolchain's; no name twice";
  EXPECT_EQ(hints.ramNames, (std::map<uint8_t, std::string>{{0x30, "_count"}})) << "internal RAM below 80h only";
  ASSERT_EQ(hints.ranges.size(), 2u);
  EXPECT_EQ(hints.ranges[0].kind, trace::RangeKind::kWords);
  EXPECT_EQ(hints.ranges[1].first, 0x0900);
  EXPECT_EQ(hints.ranges[1].last, 0x090F);
  EXPECT_EQ(hints.comments, (std::map<uint16_t, std::string>{{0x0100, "start here"}}));
}

}  // namespace
}  // namespace vortan
