// The names and directives a user hands in, made into the tracer's hints: whose word wins
// where two name one address, which names are left out; and a trace's conclusions made
// into directives.
#include "vortan/app/TraceAnnotations.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/vortan/trace/TraceImage.h"

namespace vortan {
namespace {

using trace::test::Piece;
using trace::test::TraceImage;

TEST(TraceAnnotationsTest, TheUsersWordWinsAndUnusableNamesAreLeftOut) {
  ToolchainNames toolchain;
  toolchain.code = {{"_main", 0x0100}, {"main_alias", 0x0100}, {"_putc", 0x0200}, {"_label", 0x0300},
                    {"1bad", 0x0400}, {"$tmp", 0x0410}, {std::string(40, 'x'), 0x0420}, {"_putc", 0x0500}};
  toolchain.data = {{"_count", 0x30}, {"_P1", 0x90}, {"_count", 0x31}};
  ControlFile control;
  control.entries = {{0x0600, "service"}, {0x0700, ""}};
  control.labels = {{0x0300, "user_label"}};
  control.ranges = {{ControlRangeKind::kWords, {0x0800, 0x0803}}, {ControlRangeKind::kText, {0x0900, 0x090F}}};
  control.comments = {{0x0100, "start here"}};
  const trace::TraceHints hints = HintsFor(toolchain, control, {0x0050}, true);

  EXPECT_TRUE(hints.guess);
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

// LJMP 0040h, a text and a table of words the user names at 0030h: the conclusions name no
// entry beyond the reset, label the reset, the named routine and the table's target, and
// list the data as a text, bytes, the table and bytes.
TEST(TraceAnnotationsTest, ConclusionsListEntriesLabelsAndData) {
  const TraceImage image({{0x0000, {0x02, 0x00, 0x40}},
                          {0x0030, {'H', 'e', 'l', 'l', 'o', 0x00, 0xFF, 0x00, 0x50, 0x02}},
                          {0x0040, {0x22}},
                          {0x0050, {0x22}}});
  trace::TraceHints hints;
  hints.ranges = {{0x0037, 0x0038, trace::RangeKind::kWords}};
  hints.names = {{0x0040, "done"}};
  hints.comments = {{0x0040, "the end"}};
  const trace::TraceResult result = trace::TraceCode(image.Image(), hints);
  const ControlFile control = ConcludedControl(image.Image(), result, 0x0000, 0xFFFF);

  EXPECT_EQ(control.entries, (std::vector<ControlEntry>{}));
  const std::vector<ControlLabel> labels = {{0x0000, "L0000"}, {0x0040, "done"}, {0x0050, "L0050"}};
  EXPECT_EQ(control.labels, labels);
  const std::vector<ControlRange> ranges = {{ControlRangeKind::kText, {0x0030, 0x0034}},
                                            {ControlRangeKind::kData, {0x0035, 0x0036}},
                                            {ControlRangeKind::kWords, {0x0037, 0x0038}},
                                            {ControlRangeKind::kData, {0x0039, 0x0039}}};
  EXPECT_EQ(control.ranges, ranges);
  EXPECT_EQ(control.comments, (std::vector<ControlComment>{{0x0040, "the end"}}));
}

}  // namespace
}  // namespace vortan
