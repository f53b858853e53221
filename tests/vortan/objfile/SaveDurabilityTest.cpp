// Saves that reach the disk: every file and directory a save changes is flushed before the
// save counts as done, and a name that turns out to exist after all is never emptied
// before the new bytes are safe. The program's fsync calls are watched by an fsync of
// this test program, which notes the file's name and then flushes it for real.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <string>
#include <vector>

#include "PseudoTerminal.h"
#include "TempDirectory.h"
#include "vortan/objfile/ObjectFileStore.h"

namespace {
// The names of the files flushed so far, in order.
std::vector<std::string> flushedNames;
}  // namespace

extern "C" int fsync(int fd) {
  char path[PATH_MAX];
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t length = ::readlink(link.c_str(), path, sizeof path - 1);
  flushedNames.emplace_back(path, length > 0 ? static_cast<size_t>(length) : 0);
  return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace vortan {
namespace {

using namespace vortan::testing;

// An old HEX file with its end-of-text mark, and what a save of one byte at 0010h writes.
const std::string kOldFile = ":01002000558A\r\n:00000001FF\r\n\x1A";
const std::string kSaved = ":0100100011DE\r\n:00000001FF\r\n";

// The file is flushed first, then the directory that holds its (new) name.
TEST(SaveDurability, FileAndDirectoryFlushed) {
  TempDirectory dir;
  const struct {
    const char* name;
    std::string old;  // empty: no file before
    SaveMode mode;
    bool hardLinked;  // written in place
  } cases[] = {
      {"new file", "", SaveMode::kOverwrite, false},
      {"replaced", kOldFile, SaveMode::kOverwrite, false},
      {"appended", kOldFile, SaveMode::kAppendHex, false},
      {"written in place", kOldFile, SaveMode::kOverwrite, true},
  };
  const std::string real = std::filesystem::canonical(dir.Path());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("out.hex"), other = dir.File("other.hex");
    ::unlink(path.c_str());
    ::unlink(other.c_str());
    if (!c.old.empty()) WriteText(path, c.old);
    if (c.hardLinked) {
      ASSERT_EQ(::link(path.c_str(), other.c_str()), 0);
    }
    flushedNames.clear();
    ASSERT_TRUE(SaveToFile(path, kSaved, c.mode));
    ASSERT_FALSE(flushedNames.empty());
    // The file under whatever name it had while it was written.
    EXPECT_EQ(flushedNames.front().rfind(real + "/", 0), 0u) << flushedNames.front();
    EXPECT_NE(flushedNames.front(), real);
    if (!c.hardLinked) {
      EXPECT_EQ(flushedNames.back(), real);
    }
  }
}

// A name that is a link to a file not there yet: the save creates the target, so a failed
// save removes it again, and a good one flushes the target's directory.
TEST(SaveDurability, DanglingLinkGetsItsTargetOrNothing) {
  TempDirectory dir;
  ASSERT_EQ(::mkdir(dir.File("sub").c_str(), 0700), 0);
  const std::string link = dir.File("link.hex"), target = dir.File("sub/target.hex");
  ASSERT_EQ(::symlink("sub/target.hex", link.c_str()), 0);
  {
    FileSizeLimit limit(1024);
    EXPECT_FALSE(SaveToFile(link, std::string(4096, 'x'), SaveMode::kOverwrite));
  }
  struct stat info {};
  EXPECT_NE(::stat(target.c_str(), &info), 0) << "a half target was left behind";
  EXPECT_EQ(::lstat(link.c_str(), &info), 0);

  flushedNames.clear();
  ASSERT_TRUE(SaveToFile(link, kSaved, SaveMode::kOverwrite));
  EXPECT_EQ(ReadText(target), kSaved);
  ASSERT_EQ(::lstat(link.c_str(), &info), 0);
  EXPECT_TRUE(S_ISLNK(info.st_mode));
  ASSERT_FALSE(flushedNames.empty());
  EXPECT_EQ(flushedNames.back(), std::filesystem::canonical(dir.File("sub")).string());
}

// A directory that may be written into but not read (a drop box) cannot be opened to be
// flushed; the save into it still stands.
TEST(SaveDurability, DirectoryThatCannotBeReadTakesTheSave) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  TempDirectory dir;
  const std::string box = dir.File("box");
  ASSERT_EQ(::chmod(dir.Path().c_str(), 0711), 0);
  ASSERT_EQ(::mkdir(box.c_str(), 0733), 0);
  ASSERT_EQ(::chmod(box.c_str(), 0733), 0);
  const pid_t child = ::fork();
  if (child == 0) {
    const bool asNobody = ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0;
    ::_exit(!asNobody ? 2 : SaveToFile(box + "/new.hex", kSaved, SaveMode::kOverwrite) ? 0 : 1);
  }
  int status = -1;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadText(box + "/new.hex"), kSaved);
}

// A terminal would get the file's text written over the screen.
TEST(SaveDurability, TerminalIsRefused) {
  PseudoTerminal terminal;
  ASSERT_FALSE(terminal.SlaveName().empty());
  EXPECT_FALSE(SaveToFile(terminal.SlaveName(), kSaved, SaveMode::kOverwrite));
  EXPECT_FALSE(SaveToFile(terminal.SlaveName(), kSaved, SaveMode::kAppendHex));
}

}  // namespace
}  // namespace vortan
