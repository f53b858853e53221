// The one load of the workbench: a file is loaded whole or not at all, records after an end
// record are loaded with the line of that end record, and a fault is named by its line.
#include "vortan/objfile/LoadImage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ObjectFileTestData.h"

namespace vortan {
namespace {

using namespace vortan::testing;

// `count` records of 16 bytes from `start` on: some 45 characters a line, so that 400 fill
// more than the 16 KB a load reads at a time.
std::string ManyRecords(int count, uint16_t start) {
  std::string text;
  for (int i = 0; i < count; ++i) {
    std::vector<uint8_t> bytes(16, static_cast<uint8_t>(i));
    text += HexLine(0, static_cast<uint16_t>(start + 16 * i), bytes);
  }
  return text;
}

Bytes Image(const CodeMemory& code) {
  Bytes bytes(kCodeSize);
  for (uint32_t address = 0; address < kCodeSize; ++address) bytes[address] = code.Byte(static_cast<uint16_t>(address));
  return bytes;
}

class LoadImageTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(code.Allocate()); }

  LoadOutcome Load(const Bytes& file, char format = 'H', bool clearFirst = true, bool readPastEndRecord = true) {
    MemoryByteSource source(file);
    return LoadImage(code, source, {FileFormatOf(format), file.size(), 0, clearFirst, "file", readPastEndRecord});
  }
  LoadOutcome Load(const std::string& text) { return Load(TextBytes(text)); }

  // What a user has before the load: a file loaded (flags of blocks 4 and 8) and a byte typed.
  void LoadAndType() {
    ASSERT_TRUE(Load(HexLine(0, 0x1000, {0x11, 0x22}) + HexLine(0, 0x2000, {0x33}) + HexLine(1, 0, {})).Complete());
    code.StoreByte(0x1001, 0x99);
  }

  CodeMemory code;
};

// A file that breaks off anywhere leaves the bytes, the flags, the unsaved changes and the
// journal exactly as they were, and says on which line it went wrong.
TEST_F(LoadImageTest, AFileThatBreaksOffChangesNothing) {
  const std::string good = HexLine(0, 0x0000, {1, 2, 3}) + HexLine(0, 0x0400, {4});
  const std::string end = HexLine(1, 0, {});
  const struct {
    const char* name;
    Bytes file;
    char format;
    ReadStatus status;
    uint64_t line;
    bool noEndRecord;
  } cases[] = {
      {"checksum error in the third record", TextBytes(good + HexLine(0, 0x0800, {5}, 1) + end), 'H',
       StatusBadChecksum, 3, false},
      {"no end record", TextBytes(good), 'H', StatusBadFormat, 2, true},
      {"a record cut off by the end of the file", TextBytes(good + ":0300080001"), 'H', StatusBadFormat, 3, false},
      {"a line that is no record", TextBytes(good + ":0X0000000\r\n" + end), 'H', StatusBadFormat, 3, false},
      {"C source read as HEX", TextBytes("#include <reg51.h>\nvoid main(void) {}\n"), 'H', StatusBadFormat, 2,
       false},
      {"bad checksum after an end record", TextBytes(good + end + HexLine(0, 0x0C00, {6}, 1) + end), 'H',
       StatusBadChecksum, 4, false},
      {"no end record after the records behind one", TextBytes(good + end + HexLine(0, 0x0C00, {6})), 'H',
       StatusBadFormat, 4, true},
      {"checksum error after 27 KB of records", TextBytes(good + ManyRecords(600, 0x4000) + HexLine(0, 0x0800, {5}, 1) + end),
       'H', StatusBadChecksum, 603, false},
      {"OMF-51 without its module end record", ReadFixture("module-noend.omf"), 'O', StatusBadFormat, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(code.Allocate());
    ASSERT_NO_FATAL_FAILURE(LoadAndType());
    const Bytes before = Image(code);
    const BlockFlags blocks = code.Blocks();
    const LoadOutcome outcome = Load(c.file, c.format);
    EXPECT_EQ(outcome.status, c.status);
    if (c.format == 'H') {
      EXPECT_EQ(outcome.faultLine, c.line);
    }
    EXPECT_EQ(outcome.noEndRecord, c.noEndRecord);
    EXPECT_FALSE(outcome.changed);
    EXPECT_TRUE(Image(code) == before);
    EXPECT_EQ(code.Blocks(), blocks);
    EXPECT_TRUE(code.HasUnsavedChanges());
    // The journal holds the typed byte as its last step, nothing of the failed load.
    const std::optional<JournalStep> undone = code.Undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->what, "1 byte at 1001h");
  }
}

TEST_F(LoadImageTest, AReadErrorChangesNothing) {
  ASSERT_NO_FATAL_FAILURE(LoadAndType());
  const Bytes before = Image(code);
  Bytes file = ReadFixture("ramp256-crlf.hex");
  FailingSource source(file, 100);
  const LoadOutcome outcome = LoadImage(code, source, {FileFormat::kHex, file.size(), 0, true, "ramp.hex"});
  EXPECT_EQ(outcome.status, StatusReadError);
  EXPECT_TRUE(Image(code) == before);
  EXPECT_TRUE(code.HasUnsavedChanges());
}

// Records after an end record (a file made of appended HEX files) are loaded, and the
// outcome names the line of the first end record that more followed.
TEST_F(LoadImageTest, RecordsAfterTheEndRecordAreLoadedWithTheLineOfThatEndRecord) {
  const std::string end = HexLine(1, 0, {});
  const struct {
    const char* name;
    std::string text;
    uint64_t total;
    std::optional<uint64_t> endLine;
    uint16_t lastAddress;  // where the last record put its byte
  } cases[] = {
      {"one file", HexLine(0, 0x0100, {1}) + end, 1, std::nullopt, 0x0100},
      {"one file, blank lines and text without a colon behind it", HexLine(0, 0x0100, {1}) + end + "\r\n\r\n\x1A",
       1, std::nullopt, 0x0100},
      {"two files appended", HexLine(0, 0x0100, {1}) + end + HexLine(0, 0x0200, {2, 3}) + end, 3, 2, 0x0201},
      {"three files, LF line ends", "\n" + HexLine(0, 0x0100, {1}).substr(0, 13) + "\n" + end.substr(0, 11) +
                                        "\n" + HexLine(0, 0x0200, {2}).substr(0, 13) + "\n" + end.substr(0, 11) +
                                        "\n" + HexLine(0, 0x0300, {3}) + end,
       3, 3, 0x0300},
      {"an end record right after the end record", HexLine(0, 0x0100, {1}) + end + end, 1, 2, 0x0100},
      {"two files appended, the first of 27 KB", ManyRecords(600, 0x4000) + end + HexLine(0, 0x0200, {2}) + end,
       600 * 16 + 1, 601, 0x0200},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(code.Allocate());
    const LoadOutcome outcome = Load(c.text);
    ASSERT_TRUE(outcome.Complete()) << outcome.faultLine;
    EXPECT_EQ(outcome.byteTotal, c.total);
    EXPECT_EQ(outcome.endRecordLineBeforeMore, c.endLine);
    EXPECT_NE(code.Byte(c.lastAddress), 0);
  }
}

// An input that does not end by itself (a terminal, a serial line) ends at its end record.
TEST_F(LoadImageTest, AnInputThatDoesNotEndByItselfEndsAtTheEndRecord) {
  const std::string end = HexLine(1, 0, {});
  const LoadOutcome outcome = Load(TextBytes(HexLine(0, 0x0100, {1}) + end + HexLine(0, 0x0200, {2}) + end), 'H',
                                   true, false);
  ASSERT_TRUE(outcome.Complete());
  EXPECT_EQ(outcome.byteTotal, 1u);
  EXPECT_EQ(outcome.endRecordLineBeforeMore, std::nullopt);
  EXPECT_EQ(code.Byte(0x0200), 0);
}

// A load is one step of the journal and counts as saved, unless changes no save holds stay in
// the image because it was not cleared first.
TEST_F(LoadImageTest, ALoadCountsAsSavedUnlessUnsavedChangesStayInTheImage) {
  const Bytes file = TextBytes(HexLine(0, 0x0100, {1}) + HexLine(1, 0, {}));
  for (bool clearFirst : {true, false}) {
    SCOPED_TRACE(clearFirst);
    ASSERT_TRUE(code.Allocate());
    code.StoreByte(0x2000, 0x55);
    const LoadOutcome outcome = Load(file, 'H', clearFirst);
    ASSERT_TRUE(outcome.Complete());
    EXPECT_TRUE(outcome.changed);
    EXPECT_EQ(code.HasUnsavedChanges(), !clearFirst);
    EXPECT_EQ(code.Byte(0x2000), clearFirst ? 0x00 : 0x55);
    const std::optional<JournalStep> undone = code.Undo();
    ASSERT_TRUE(undone);
    EXPECT_EQ(undone->what, "load of file");
    EXPECT_EQ(code.Byte(0x0100), 0);
  }
  // Without unsaved changes before it, a load that keeps the image is a save as well.
  ASSERT_TRUE(code.Allocate());
  ASSERT_TRUE(Load(file, 'H', false).Complete());
  EXPECT_FALSE(code.HasUnsavedChanges());
}

}  // namespace
}  // namespace vortan
