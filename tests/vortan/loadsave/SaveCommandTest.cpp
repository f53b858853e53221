// F2 on the in-memory console: the dialogue, the question before an existing file is
// written, and failures that leave every file as it was.
#include "vortan/loadsave/SaveCommand.h"

#include <gtest/gtest.h>

#include "tests/vortan/objfile/CommandFixture.h"
#include "vortan/objfile/ObjectRecordReader.h"

namespace vortan {
namespace {

using namespace vortan::testing;

const std::string kOldFile = ":0100000001FE\r\n:00000001FF\r\n\x1A";

class SaveCommandTest : public ObjectFileCommandTest {
 protected:
  void SetUp() override {
    ObjectFileCommandTest::SetUp();
    Bytes pattern = ReadFixture("pattern256.bin");
    for (size_t i = 0; i < pattern.size(); ++i) session.code.StoreByte(static_cast<uint16_t>(i), pattern[i]);
  }
  // Format key, name (typed over the default), the answer to the question if one is
  // expected, and the addresses.
  void Save(const std::string& format, const std::string& name, const std::string& answers,
            const std::string& addresses) {
    console.TypeText(format + name + "\r" + answers + addresses);
    SaveCommand(session);
  }
};

TEST_F(SaveCommandTest, WritesWhatTheIndependentToolWrites) {
  Save("H", dir.File("new.hex"), "", "5\r25\r");
  Save("b", dir.File("new.bin"), "", "0005\r0025\r");
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(console.KeysLeft(), 0u);
  EXPECT_EQ(ReadText(dir.File("new.hex")), ReadText(FixturePath("save-0005-0025.hex")));
  EXPECT_EQ(ReadText(dir.File("new.bin")), ReadText(FixturePath("save-0005-0025.bin")));
}

// Every way of not writing leaves an existing file byte for byte as it was.
TEST_F(SaveCommandTest, ExistingFileKeptUnlessTheRangeIsWritten) {
  const struct {
    const char* name;
    std::string answers, addresses;
    std::vector<std::string> expected;
  } cases[] = {
      {"cancel", "C", "", {}},
      {"reversed range", "O", "0025\r0005\r", {"Start address is greater than end address"}},
      {"reversed range on append", "a", "0025\r0005\r", {"Start address is greater than end address"}},
      {"start address not hex", "O", "ZZ\r", {"Invalid address"}},
      {"end address empty", "o", "0000\r\r", {"Invalid address"}},
      {"start address left with Esc", "O", "12\x1b", {"Invalid address"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    std::string path = dir.File("old.hex");
    WriteText(path, kOldFile);
    Save("H", path, c.answers, c.addresses);
    EXPECT_EQ(messages, c.expected);
    EXPECT_EQ(console.KeysLeft(), 0u);
    EXPECT_EQ(ReadText(path), kOldFile);
  }
}

TEST_F(SaveCommandTest, QuestionAskedAgainAfterAWrongKey) {
  std::string path = dir.File("old.bin");
  WriteText(path, "old");
  std::vector<std::string> questions;
  console.onKeyRead = [&] {
    if (Text(3, ScreenLayout.messageRow, 4) == "File") {
      questions.push_back(Text(3, ScreenLayout.messageRow, 51));
      EXPECT_EQ(Attr(43, ScreenLayout.messageRow), 0x1B);
      EXPECT_EQ(Attr(53, ScreenLayout.messageRow), 0x0F);
      EXPECT_EQ(TheScreen().cursorX, 53);
      EXPECT_TRUE(TheScreen().CursorVisible());
    }
  };
  console.TypeText("B" + path + "\rx");
  console.TypeFunctionKey(5);
  console.TypeText("O0000\r0001\r");
  SaveCommand(session);
  EXPECT_EQ(messages, (std::vector<std::string>{"Invalid Input", "Invalid Input"}));
  ASSERT_EQ(questions.size(), 4u);  // x, the two bytes of F5, O
  EXPECT_EQ(questions[0], "File exists !   Overwrite/Append/Cancel <O/A/C> ?  ");
  EXPECT_EQ(ReadText(path), ReadText(FixturePath("pattern256.bin")).substr(0, 2));
}

// Appending to a HEX file gives one HEX file that readers take in whole: the old end
// record and the end-of-text mark go.
TEST_F(SaveCommandTest, AppendedHexIsOneValidFile) {
  std::string path = dir.File("two.hex");
  WriteText(path, kOldFile);
  Save("H", path, "A", "0010\r0011\r");
  std::string text = ReadText(path);
  EXPECT_EQ(text, ":0100000001FE\r\n:020010005B8013\r\n:00000001FF\r\n");
  ReaderOnBytes read(Bytes(text.begin(), text.end()), 'H');
  ObjectRecordReader& reader = read.reader;
  reader.ReadNextRecord();
  reader.ReadNextRecord();
  EXPECT_EQ(reader.record.status, StatusData);
  EXPECT_EQ(reader.record.loadAddress, 0x10u);
  reader.ReadNextRecord();
  EXPECT_EQ(reader.record.status, StatusEnd);
}

TEST_F(SaveCommandTest, FailuresShowFileAccessErrorAndKeepTheOldFile) {
  std::string path = dir.File("old.hex");
  const struct {
    const char* name;
    std::string file, answers;
    bool limited;
  } cases[] = {
      {"device that is full", "/dev/full", "O", false},
      {"overwrite beyond the size limit", path, "O", true},
      {"append beyond the size limit", path, "A", true},
      {"directory", dir.Path(), "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    WriteText(path, kOldFile);
    {
      FileSizeLimit limit(c.limited ? 100 : RLIM_INFINITY);
      Save("H", c.file, c.answers, "0000\rFFFF\r");
    }
    EXPECT_EQ(messages, std::vector<std::string>{"File access error"});
    EXPECT_EQ(ReadText(path), kOldFile);
    EXPECT_EQ(dir.EntryCount(), 1u);
    EXPECT_EQ(session.code.Byte(5), 0xC4) << "code memory untouched";
  }
}

TEST_F(SaveCommandTest, EmptyNameIsAnAccessError) {
  // Del in the first column ten times empties the default name.
  console.TypeText("H");
  for (int i = 0; i < 10; ++i) console.TypeExtended(0x53);
  console.TypeText("\r");
  SaveCommand(session);
  EXPECT_EQ(messages, std::vector<std::string>{"File access error"});
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(SaveCommandTest, DefaultNamesAndWrongFormatKey) {
  std::vector<std::string> prompts;
  console.onKeyRead = [&] { prompts.push_back(Text(3, ScreenLayout.promptRow, 25)); };
  console.TypeText("O");
  SaveCommand(session);
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid Input"});
  console.TypeText("B\x1b\x1b");  // Esc does not leave the name field
  console.TypeText("\rC");
  EXPECT_THROW(SaveCommand(session), KeyScriptExhausted);
  EXPECT_EQ(prompts.back(), "BIN-Filename : VORTAN.BIN");
}

}  // namespace
}  // namespace vortan
