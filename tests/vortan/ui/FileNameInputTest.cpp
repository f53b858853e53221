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
    return EditFileName(kX, Row(), kWidth, text, FakeTree()).text;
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

// A full name takes no further character: the bell rings and the name stays as it was,
// wherever the cursor stands; a character that replaces the name, or fills a place that is
// still free, is taken.
TEST_F(FileNameInputTest, AFullNameRefusesAnotherCharacterWithTheBell) {
  const std::string full = std::string(251, 'a') + ".hex";
  const std::string short254 = std::string(250, 'a') + ".hex";
  const struct {
    const char* name;
    std::string start;
    std::vector<uint8_t> moves;  // extended keys before the typed character
    std::string typed;
    std::string result;
    int bells;
  } cases[] = {
      {"at the end", full, {kScanEnd}, "x", full, 1},
      {"before the last character", full, {kScanEnd, kScanLeft}, "x", full, 1},
      {"in the middle", full, {kScanEnd, kScanLeft, kScanLeft, kScanLeft, kScanLeft, kScanLeft}, "xy", full, 2},
      {"the last free place", short254, {kScanEnd}, "x", short254 + "x", 0},
      {"the last free place, then one more", short254, {kScanEnd}, "xy", short254 + "x", 1},
      {"at the start the name is replaced", full, {kScanHome}, "x", "x", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const int bellsBefore = console.BellCount();
    for (uint8_t scan : c.moves) console.TypeExtended(scan);
    console.TypeText(c.typed + "\r");
    EXPECT_EQ(Edit(c.start), c.result);
    EXPECT_EQ(console.BellCount() - bellsBefore, c.bells);
  }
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
