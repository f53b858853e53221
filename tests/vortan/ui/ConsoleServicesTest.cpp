// When the screen reaches the display: before the workbench waits for a key that has not
// come yet, and before every pause, but not between keys that are already queued.
#include "vortan/ui/ConsoleServices.h"

#include <gtest/gtest.h>

#include "tests/vortan/WorkbenchFixture.h"
#include "vortan/ui/Messages.h"

namespace vortan {
namespace {

using ConsoleServicesTest = WorkbenchFixture;

TEST_F(ConsoleServicesTest, QueuedKeysAreReadWithoutDrawingBetweenThem) {
  console.TypeText("abc");
  for (char expected : std::string("abc")) {
    PutText(1, 1, std::string(1, expected));
    EXPECT_EQ(ReadKeyByte(), static_cast<uint8_t>(expected));
  }
  EXPECT_EQ(console.PresentCount(), 0);
  // No key left: the screen is drawn before the wait.
  EXPECT_THROW(ReadKeyByte(), KeyScriptExhausted);
  EXPECT_EQ(console.PresentCount(), 1);
}

TEST_F(ConsoleServicesTest, AMessageIsHeldUntilItsTimeWithoutAKeyWaiting) {
  console.TypeText("x");  // typed later
  ShowError(Message::InvalidInput);
  EXPECT_EQ(console.PresentCount(), 3) << "one picture per pause: two tones and the hold";
  EXPECT_EQ(console.Pauses(), (std::vector<int>{30, 30, 300}));
  EXPECT_EQ(ScreenText(TheScreen(), 3, ScreenLayout.messageRow, 13), std::string(13, ' ')) << "erased";
  EXPECT_EQ(ReadKeyByte(), 'x');
  EXPECT_EQ(console.PresentCount(), 3);
}

// A key typed ahead ends the hold at once: no picture, no pause, no bell; the message stays in
// the row until something else is drawn there.
TEST_F(ConsoleServicesTest, AKeyTypedAheadEndsAMessagesHoldAtOnce) {
  console.typedAhead = true;
  console.TypeText("x");
  ShowError(Message::InvalidInput);
  ShowNotice("Undo: 1 byte at 0100h");
  EXPECT_EQ(console.PresentCount(), 0);
  EXPECT_TRUE(console.Pauses().empty());
  EXPECT_EQ(console.BellCount(), 0) << "a message passed over at once does not ring";
  EXPECT_EQ(ScreenText(TheScreen(), 3, ScreenLayout.messageRow, 21), "Undo: 1 byte at 0100h");
  EXPECT_EQ(ReadKeyByte(), 'x');
}

}  // namespace
}  // namespace vortan

namespace vortan {
namespace {

// A command that watched the keyboard while it worked hands the keys back: they are read
// first, in the order typed, before those that came after them, and count as waiting.
TEST_F(ConsoleServicesTest, KeysHandedBackAreReadFirstInTheirOrder) {
  console.TypeText("z");
  const std::vector<uint8_t> returned = {'a', 0, kScanF6, 'b'};
  ReturnKeys(returned);
  EXPECT_TRUE(KeyAvailable());
  std::string read;
  for (int i = 0; i < 5; ++i) read += static_cast<char>(ReadKeyByte());
  EXPECT_EQ(read, std::string("a\0\x40" "bz", 5));
  EXPECT_EQ(console.PresentCount(), 0);
  EXPECT_FALSE(KeyAvailable());
}

}  // namespace
}  // namespace vortan
