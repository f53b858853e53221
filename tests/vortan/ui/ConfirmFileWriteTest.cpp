/*
 * Checks ConfirmFileWrite, which returns whether a file is to be created, overwritten, appended to
 * or left alone. A new name is settled without a key; for an existing file the scripted keys give
 * the answer, and the fixture logs the messages held on the way.
 */
#include "vortan/ui/ConfirmFileWrite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/vortan/WorkbenchFixture.h"
#include "tests/vortan/objfile/TempDirectory.h"

namespace vortan {
namespace {

// A private directory for the files asked about, and the messages shown.
class ConfirmFileWriteTest : public WorkbenchFixture {
 protected:
  void SetUp() override {
    WorkbenchFixture::SetUp();
    RecordHeldMessages();
  }

  testing::TempDirectory dir;
};

TEST_F(ConfirmFileWriteTest, ANewNameIsCreatedWithoutAQuestion) {
  // No keys are scripted, so waiting for an answer here would fail the test.
  EXPECT_EQ(ConfirmFileWrite(dir.File("new.hex")), FileWriteChoice::kCreate);
  EXPECT_EQ(MessageText(), std::string(55, ' '));
  EXPECT_FALSE(TheScreen().CursorVisible());
}

TEST_F(ConfirmFileWriteTest, AnExistingFileTakesTheAnswer) {
  const struct {
    // Each wrong key costs one message and the question goes on: in "xA" the x is refused and A
    // answers. The last script is split into two literals because \x1bc would be read as a single
    // hex escape.
    const char* keys;
    FileWriteChoice expected;
    std::vector<std::string> messages;
  } cases[] = {
      {"O", FileWriteChoice::kOverwrite, {}},
      {"o", FileWriteChoice::kOverwrite, {}},
      {"A", FileWriteChoice::kAppend, {}},
      {"a", FileWriteChoice::kAppend, {}},
      {"C", FileWriteChoice::kCancel, {}},
      {"c", FileWriteChoice::kCancel, {}},
      {"xA", FileWriteChoice::kAppend, {"Invalid Input"}},
      {"\r\x1b" "c", FileWriteChoice::kCancel, {"Invalid Input", "Invalid Input"}},
  };
  const std::string path = dir.File("old.hex");
  testing::WriteText(path, "old");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    messages.clear();
    console.TypeText(c.keys);
    EXPECT_EQ(ConfirmFileWrite(path), c.expected);
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(MessageText(), std::string(55, ' '));
    EXPECT_FALSE(TheScreen().CursorVisible());
  }
}

}  // namespace
}  // namespace vortan
