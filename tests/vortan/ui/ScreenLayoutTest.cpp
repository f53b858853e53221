/*
 * Checks that the lower regions move down as the screen grows. ComputeScreenLayout writes to the
 * shared ScreenLayout, so the second call replaces the first result.
 */
#include "vortan/ui/ScreenLayout.h"

#include <gtest/gtest.h>

namespace vortan {
namespace {

TEST(ScreenLayoutTest, RegionsFollowTheScreenHeight) {
  ComputeScreenLayout(80, 25);
  EXPECT_EQ(ScreenLayout.workArea.top, 5);
  EXPECT_EQ(ScreenLayout.workArea.bottom, 22);
  // Rows strictly between top and bottom: 22 - 5 - 1.
  EXPECT_EQ(ScreenLayout.workLines, 16);
  EXPECT_EQ(ScreenLayout.promptRow, 23);
  EXPECT_EQ(ScreenLayout.messageRow, 24);

  ComputeScreenLayout(80, 50);
  EXPECT_EQ(ScreenLayout.workArea.bottom, 47);
  EXPECT_EQ(ScreenLayout.workLines, 41);
  EXPECT_EQ(ScreenLayout.bottomPanel.top, 47);
  EXPECT_EQ(ScreenLayout.bottomPanel.bottom, 50);
}

}  // namespace
}  // namespace vortan
