#include "vortan/listing/LogFileStore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/vortan/objfile/PseudoTerminal.h"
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
  // A terminal would show the listing over the workbench's screen.
  testing::PseudoTerminal terminal;
  ASSERT_FALSE(terminal.SlaveName().empty());
  for (const std::string& name :
       {std::string(), dir.Path(), dir.File("missing/a.log"), dir.File("fifo"), terminal.SlaveName()}) {
    EXPECT_FALSE(store.Open(name, false)) << name;
    EXPECT_FALSE(store.Open(name, true)) << name;
    EXPECT_FALSE(store.IsOpen());
  }
}

// The end-of-text mark of an old file cannot be cut when the file may not shrink (here a
// memory file sealed against it): the lines would land behind the mark, where an editor
// no longer shows them, so the file is not opened.
TEST_F(LogFileStoreTest, AppendFailsWhenTheEndOfTextMarkCannotBeCut) {
  const int memory = ::memfd_create("old.log", MFD_ALLOW_SEALING | MFD_CLOEXEC);
  ASSERT_GE(memory, 0);
  const std::string old = "abc\r\n\x1A";
  ASSERT_EQ(::write(memory, old.data(), old.size()), static_cast<ssize_t>(old.size()));
  ASSERT_EQ(::fcntl(memory, F_ADD_SEALS, F_SEAL_SHRINK), 0);
  EXPECT_FALSE(store.Open("/proc/self/fd/" + std::to_string(memory), true));
  EXPECT_FALSE(store.IsOpen());
  ::close(memory);
}

TEST_F(LogFileStoreTest, WriteBeyondTheFileSizeLimitFails) {
  const std::string name = dir.File("c.log");
  testing::FileSizeLimit limit(100);
  ASSERT_TRUE(store.Open(name, false));
  const std::string line(60, 'x');
  EXPECT_TRUE(store.AddLine(line));
  EXPECT_TRUE(store.Flush());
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
