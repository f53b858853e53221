// A trace's conclusions made into directives.
#include "vortan/app/TraceAnnotations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vortan/trace/TraceImage.h"

namespace vortan {
namespace {

using trace::test::Piece;
using trace::test::TraceImage;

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
