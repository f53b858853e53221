// The real workbench in tmux: F1 loads, F2 saves, and the failures that must not cost a
// file or the program. Files live in a directory of the test's own, the program's
// working directory.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "ObjectFileTestData.h"
#include "tests/vortan/support/WorkbenchSession.h"

namespace vortan {
namespace {

using namespace vortan::testing;

const std::string kOldFile = ":0100000001FE\r\n:00000001FF\r\n";

class ObjectFileEndToEnd : public WorkbenchSession {
 protected:
  // F1 or F2, the format key and the file name at its prompt.
  void Command(const std::string& functionKey, const std::string& format, const std::string& prompt,
               const std::string& name) {
    const size_t from = tmux->OutputSize();
    tmux->SendKeys({functionKey});
    ASSERT_TRUE(tmux->WaitForText("Select Type"));
    tmux->SendText(format);
    ASSERT_TRUE(tmux->WaitForOutput(prompt, from));
    tmux->SendText(name);
    tmux->SendKeys({"Enter"});
  }
  void Range(const std::string& start, const std::string& end) {
    ASSERT_TRUE(tmux->WaitForText("Start Address:"));
    tmux->SendText(start);
    tmux->SendKeys({"Enter"});
    if (end.empty()) return;
    ASSERT_TRUE(tmux->WaitForText("End Address :"));
    tmux->SendText(end);
    tmux->SendKeys({"Enter"});
  }
  void AnswerQuestion(const std::string& key) {
    ASSERT_TRUE(tmux->WaitForText("File exists !   Overwrite/Append/Cancel <O/A/C> ?"));
    tmux->SendText(key);
  }
  // F2 on an existing file: the answer to the question, the range, and whether `message`
  // appears afterwards.
  bool SaveOverExisting(const std::string& format, const std::string& name, const std::string& answer,
                        const std::string& start, const std::string& end, const std::string& message) {
    const size_t from = tmux->OutputSize();
    Command("F2", format, format == "H" ? "HEX-Filename" : "BIN-Filename", name);
    AnswerQuestion(answer);
    Range(start, end);
    return tmux->WaitForOutput(message, from);
  }
  // Back at the main menu, still running, and Esc ends the program normally.
  void ExpectMainMenuAndExit() {
    ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
    tmux->SendKeys({"Escape"});
    EXPECT_EQ(tmux->WaitForExit(), 0);
  }
  void LoadPattern() {
    WriteText(dir.File("ramp.hex"), ReadText(FixturePath("ramp256-crlf.hex")));
    LoadHexFile("ramp.hex", "0100H");
  }
};

TEST_F(ObjectFileEndToEnd, LoadHexShowsTheTotal) {
  StartAtMainMenu();
  WriteText(dir.File("ramp.hex"), ReadText(FixturePath("ramp256-crlf.hex")));
  Command("F1", "H", "HEX-Filename", "ramp.hex");
  EXPECT_TRUE(tmux->WaitForText("Total bytes loaded : 0100H"));
  ExpectMainMenuAndExit();
}

// A load that breaks off costs nothing: the bytes loaded and typed before, the filled
// blocks and the unsaved-changes mark stay, and the message row names the line.
TEST_F(ObjectFileEndToEnd, AFailedLoadLeavesCodeMemoryAndTheMarkAsTheyWere) {
  StartAtMainMenu();
  LoadPattern();
  TypeHexDigits("0010", "AB");
  ASSERT_EQ(UnsavedMark(), '*');
  WriteText(dir.File("bad.hex"),
            HexLine(0, 0x2000, {1}) + HexLine(0, 0x2001, {2}) + HexLine(0, 0x2002, {3}, 1) + HexLine(1, 0, {}));
  const size_t from = tmux->OutputSize();
  tmux->SendKeys({"F1"});
  ASSERT_TRUE(tmux->WaitForText("Load anyway <Y/N> ?"));
  tmux->SendText("y");
  ASSERT_TRUE(tmux->WaitForText("Select Type"));
  tmux->SendText("H");
  ASSERT_TRUE(tmux->WaitForOutput("HEX-Filename", from));
  tmux->SendText("bad.hex");
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForOutput("Checksum error", from));
  const size_t afterError = tmux->OutputSize();
  EXPECT_TRUE(tmux->WaitForOutput("Line 3: nothing loaded, code memory unchanged", afterError));
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  EXPECT_EQ(UnsavedMark(), '*');
  tmux->SendKeys({"F5"});
  ASSERT_TRUE(tmux->WaitForText("Start Address : "));
  tmux->SendText("0000");
  tmux->SendKeys({"Enter"});
  EXPECT_TRUE(tmux->WaitForText("0000 : 0B 30 55 7A")) << "the loaded bytes are there";
  EXPECT_TRUE(tmux->WaitForText("0010 : AB 80 A5 CA")) << "the typed byte is there";
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  tmux->SendKeys({"Escape"});
  EXPECT_TRUE(tmux->WaitForText("Code memory is not saved !   Exit anyway <Y/N> ?"));
  tmux->SendText("Y");
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

// HEX files appended to one another: the records after the first end record are loaded too,
// and the message row says so after the total, with the line of that end record.
TEST_F(ObjectFileEndToEnd, RecordsAfterTheEndRecordAreLoadedWithAWarning) {
  StartAtMainMenu();
  WriteText(dir.File("two.hex"), HexLine(0, 0x0100, {0x11}) + HexLine(1, 0, {}) + HexLine(0, 0x0200, {0x22}) +
                                     HexLine(1, 0, {}));
  const size_t from = tmux->OutputSize();
  Command("F1", "H", "HEX-Filename", "two.hex");
  ASSERT_TRUE(tmux->WaitForOutput("Total bytes loaded : 0002H", from));
  const size_t afterTotal = tmux->OutputSize();
  EXPECT_TRUE(tmux->WaitForOutput("Loaded records after the end record in line 2", afterTotal));
  ExpectMainMenuAndExit();
}

TEST_F(ObjectFileEndToEnd, LoadDirectoryIsAnAccessError) {
  StartAtMainMenu();
  std::filesystem::create_directory(dir.File("sub"));
  const size_t from = tmux->OutputSize();
  Command("F1", "B", "BIN-Filename", "sub");
  EXPECT_TRUE(tmux->WaitForOutput("File access error", from));
  ExpectMainMenuAndExit();
}

// The saved files compared with what srec_cat writes for the same bytes.
TEST_F(ObjectFileEndToEnd, SaveRangeAsHexAndBin) {
  StartAtMainMenu();
  LoadPattern();
  Command("F2", "H", "HEX-Filename", "range.hex");
  Range("0005", "0025");
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  Command("F2", "b", "BIN-Filename", "range.bin");
  Range("5", "25");
  ExpectMainMenuAndExit();
  EXPECT_EQ(ReadText(dir.File("range.hex")), ReadText(FixturePath("save-0005-0025.hex")));
  EXPECT_EQ(ReadText(dir.File("range.bin")), ReadText(FixturePath("save-0005-0025.bin")));
}

TEST_F(ObjectFileEndToEnd, QuestionBeforeAnExistingFile) {
  StartAtMainMenu();
  WriteText(dir.File("old.hex"), kOldFile);
  Command("F2", "H", "HEX-Filename", "old.hex");
  AnswerQuestion("x");
  ASSERT_TRUE(tmux->WaitForText("Invalid Input"));
  AnswerQuestion("A");
  Range("0000", "0000");
  ExpectMainMenuAndExit();
  EXPECT_EQ(ReadText(dir.File("old.hex")), ":0100000001FE\r\n:0100000000FF\r\n:00000001FF\r\n");
}

TEST_F(ObjectFileEndToEnd, CancelAndReversedRangeLeaveTheFile) {
  StartAtMainMenu();
  WriteText(dir.File("old.hex"), kOldFile);
  Command("F2", "H", "HEX-Filename", "old.hex");
  AnswerQuestion("C");
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  // The terminal is sent only the cells that change: "Start " stands there already.
  EXPECT_TRUE(SaveOverExisting("H", "old.hex", "O", "0025", "0005", "address is greater than end address"));
  ExpectMainMenuAndExit();
  EXPECT_EQ(ReadText(dir.File("old.hex")), kOldFile);
}

// A failed write (beyond the file size limit, as on a full disk) keeps the old file and the
// program; so does a device that is full.
TEST_F(ObjectFileEndToEnd, FailedSavesKeepTheOldFileAndTheProgram) {
  StartAtMainMenu({.fileBlocks = 4});
  WriteText(dir.File("old.hex"), kOldFile);
  for (const char* answer : {"O", "A"}) {
    SCOPED_TRACE(answer);
    ASSERT_TRUE(SaveOverExisting("H", "old.hex", answer, "0000", "FFFF", "File access error"));
    ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
    EXPECT_EQ(ReadText(dir.File("old.hex")), kOldFile);
  }
  EXPECT_TRUE(SaveOverExisting("B", "/dev/full", "O", "0000", "00FF", "File access error"));
  ExpectMainMenuAndExit();
  EXPECT_EQ(dir.EntryCount(), 1u);
}

// A save into a FIFO whose reader goes away in the middle: the rest of the write fails, and
// the program reports it instead of ending.
TEST_F(ObjectFileEndToEnd, SaveIntoAPipeWhoseReaderGoesAway) {
  StartAtMainMenu();
  const std::string fifo = dir.File("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  // A small pipe: the whole range as HEX can never fit into it.
  ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
  const size_t from = tmux->OutputSize();
  Command("F2", "H", "HEX-Filename", "pipe");
  AnswerQuestion("O");
  Range("0000", "FFFF");
  int waiting = 0;
  for (auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
       waiting == 0 && std::chrono::steady_clock::now() < deadline;) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(::ioctl(reader, FIONREAD, &waiting), 0);
  }
  ::close(reader);
  ASSERT_GT(waiting, 0) << "the save never started writing";
  EXPECT_TRUE(tmux->WaitForOutput("File access error", from));
  ExpectMainMenuAndExit();
}

}  // namespace
}  // namespace vortan
