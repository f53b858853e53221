/*
 * Checks the LOG file writer against real files in a temporary directory. Lines go into a buffer
 * and reach the disk at a flush, at a close or once enough has piled up, so the tests read the
 * file back between calls to see when bytes arrive and which call reports a failure.
 */
#include "vortan/log/LogFileStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/vortan/objfile/TempDirectory.h"

namespace vortan {
namespace {

using testing::ReadText;
using testing::WriteText;

class LogFileStoreTest : public ::testing::Test {
 protected:
  testing::TempDirectory dir;
  LogFileStore store;
};

TEST_F(LogFileStoreTest, CreatesOrEmptiesAndEndsLinesWithCrLf) {
  const std::string name = dir.File("a.log");
  WriteText(name, "old contents");
  ASSERT_TRUE(store.Open(name, false));
  EXPECT_EQ(ReadText(name), "");
  EXPECT_TRUE(store.AddLine("one"));
  EXPECT_TRUE(store.AddLine(""));
  EXPECT_EQ(ReadText(name), "");  // buffered until flushed
  EXPECT_TRUE(store.Flush());
  EXPECT_EQ(ReadText(name), "one\r\n\r\n");
  EXPECT_TRUE(store.AddLine("two"));
  EXPECT_TRUE(store.Close());
  EXPECT_EQ(ReadText(name), "one\r\n\r\ntwo\r\n");
}

TEST_F(LogFileStoreTest, AppendCutsAtTheEndOfTextMarkOfTheLast128Bytes) {
  const struct {
    std::string old;
    std::string kept;
  } cases[] = {
      {"abc\r\n\x1A", "abc\r\n"},
      {"abc\x1A\x1A", "abc"},
      {"x\x1A" + std::string(128, 'y'), "x\x1A" + std::string(128, 'y')},  // mark before the window
      {"x\x1A" + std::string(127, 'y'), "x"},
      {"", ""},
  };
  // The window is the last 128 bytes of the old file. With 128 y's behind it the mark is 129th
  // from the end and stays as text; with 127 it is the 128th and the file is cut there. Of two
  // marks in the window the first counts.
  for (const auto& c : cases) {
    const std::string name = dir.File("b.log");
    WriteText(name, c.old);
    ASSERT_TRUE(store.Open(name, true));
    store.AddLine("new");
    EXPECT_TRUE(store.Close());
    EXPECT_EQ(ReadText(name), c.kept + "new\r\n") << c.old.size();
  }
}

TEST_F(LogFileStoreTest, NamesThatCannotBeOpened) {
  ::mkfifo(dir.File("fifo").c_str(), 0600);
  // A blocking write-only open of a FIFO waits for a reader, so it would hang this test instead of
  // failing it.
  for (const std::string& name : {std::string(), dir.Path(), dir.File("missing/a.log"), dir.File("fifo")}) {
    EXPECT_FALSE(store.Open(name, false)) << name;
    EXPECT_FALSE(store.Open(name, true)) << name;
    EXPECT_FALSE(store.IsOpen());
  }
}

TEST_F(LogFileStoreTest, WriteBeyondTheFileSizeLimitFails) {
  const std::string name = dir.File("c.log");
  testing::FileSizeLimit limit(100);
  ASSERT_TRUE(store.Open(name, false));
  const std::string line(60, 'x');
  EXPECT_TRUE(store.AddLine(line));
  EXPECT_TRUE(store.Flush());
  // A line is 62 bytes with its CRLF: one fits under 100, two make 124. The buffer still accepts
  // the second, so the fault shows at the flush.
  EXPECT_TRUE(store.AddLine(line));
  EXPECT_FALSE(store.Flush());
  // Large amounts are written out before the flush and fail there.
  ASSERT_TRUE(store.Open(name, false));
  bool failed = false;
  for (int i = 0; i < 2000 && !failed; ++i) failed = !store.AddLine(line);
  EXPECT_TRUE(failed);
}

}  // namespace
}  // namespace vortan
