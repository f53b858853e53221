#include "vortan/ui/FileNameInput.h"

#include <gtest/gtest.h>

#include <map>

#include "tests/vortan/WorkbenchFixture.h"

namespace vortan {
namespace {

// A directory tree in memory: directory -> entries.
DirectoryLister FakeTree() {
  static const std::map<std::string, std::vector<DirectoryEntry>> tree{
      {".", {{".", true}, {"..", true}, {"blink.hex", false}, {"blink.lst", false}, {"build", true},
             {".hidden", false}, {"rom.bin", false}}},
      {"build/", {{"vortan", false}}},
      {"/", {{"tmp", true}}},
  };
  return [](const std::string& directory) {
    const auto found = tree.find(directory);
    return found == tree.end() ? std::vector<DirectoryEntry>{} : found->second;
  };
}

TEST(FileNameCompletionTest, CompletesAsAShellDoes) {
  const struct {
    const char* typed;
    const char* completed;
    std::vector<std::string> candidates;
  } cases[] = {
      {"r", "rom.bin", {}},
      {"bu", "build/", {}},
      {"build/v", "build/vortan", {}},
      {"/t", "/tmp/", {}},
      {"b", "b", {"blink.hex", "blink.lst", "build/"}},
      {"bl", "blink.", {"blink.hex", "blink.lst"}},
      {"x", "x", {}},
      {"", "", {"blink.hex", "blink.lst", "build/", "rom.bin"}},  // hidden names left out
      {".h", ".hidden", {}},
      {"nodir/a", "nodir/a", {}},
  };
  for (const auto& c : cases) {
    const Completion completion = CompleteFileName(c.typed, FakeTree());
    EXPECT_EQ(completion.text, c.completed) << c.typed;
    EXPECT_EQ(completion.candidates, c.candidates) << c.typed;
  }
}

class FileNameInputTest : public WorkbenchFixture {
 protected:
  static constexpr int kX = 19, kWidth = 10;
  int Row() const { return ScreenLayout.promptRow; }
  std::string Field() const { return Text(kX, Row(), kWidth); }
  std::string Edit(std::string text) {
    bool changed = false;
    uint8_t key = 0, scan = 0;
    EditFileName(kX, Row(), kWidth, text, changed, key, scan, FakeTree());
    return text;
  }
};

TEST_F(FileNameInputTest, LongNameScrollsInsideTheFieldAndIsKeptWhole) {
  const std::string name = "/home/user/projects/firmware/build/release/blink.hex";
  console.TypeText(name);
  std::string shown;
  int cursorColumn = 0;
  console.onKeyRead = [&] {
    shown = Field();
    cursorColumn = CursorColumn();
  };
  console.TypeText("\r");
  EXPECT_EQ(Edit(""), name);
  EXPECT_EQ(shown, "blink.hex ");  // the end of the name, the cursor in the cell after it
  EXPECT_EQ(cursorColumn, kX + kWidth - 1);
  EXPECT_EQ(Text(kX + kWidth, Row(), 1), " ");  // nothing written past the field
}

TEST_F(FileNameInputTest, KeysKeepTheirMeaningOnAScrolledName) {
  // Home goes to the start again; typing there replaces the name, as in every field.
  console.TypeText("abcdefghijklmnop");
  console.TypeExtended(kScanHome);
  console.TypeExtended(kScanDel);
  console.TypeExtended(kScanEnd);
  console.TypeText("\b\b");
  console.TypeText("Z\r");
  EXPECT_EQ(Edit(""), "bcdefghijklmnZ");

  console.TypeExtended(kScanHome);
  console.TypeText("q\r");
  EXPECT_EQ(Edit("old-name.hex"), "q");
}

TEST_F(FileNameInputTest, NameIsCutAt255Characters) {
  console.TypeText(std::string(300, 'a') + "\r");
  EXPECT_EQ(Edit("").size(), kMaxFileNameLength);
}

TEST_F(FileNameInputTest, TabCompletesAndASecondTabShowsTheChoices) {
  console.TypeText("bu\t\r");
  EXPECT_EQ(Edit(""), "build/");

  console.TypeText("b\t");
  std::string message;
  console.onKeyRead = [&] { message = MessageText(); };
  console.TypeText("\t");
  console.TypeText("\r");
  EXPECT_EQ(Edit(""), "b");
  EXPECT_EQ(message.substr(0, 30), "blink.hex  blink.lst  build/  ");
  EXPECT_EQ(MessageText(), std::string(55, ' '));  // gone with the next key
}

TEST_F(FileNameInputTest, OnlyEnterEndsTheInput) {
  console.TypeText("a\x1b");
  console.TypeExtended(kScanF1);
  console.TypeText("\r");
  EXPECT_EQ(Edit(""), "a");
}

}  // namespace
}  // namespace vortan
