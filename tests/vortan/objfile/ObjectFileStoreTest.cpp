// The file layer on real files: what can be loaded, and saves that never cost the old
// contents when they fail.
#include "vortan/objfile/ObjectFileStore.h"
#include "vortan/platform/DirectoryListing.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <functional>
#include <string>

#include "TempDirectory.h"

namespace vortan {
namespace {

using namespace vortan::testing;

const std::string kOldHex = ":0100000001FE\r\n:00000001FF\r\n\x1A";
const std::string kNewRecord = ":0100010002FC\r\n:00000001FF\r\n";

TEST(InputFile, OnlyRegularFilesCanBeLoaded) {
  TempDirectory dir;
  WriteText(dir.File("code.bin"), "abc");
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  std::unique_ptr<InputFile> file = InputFile::Open(dir.File("code.bin"));
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Size(), 3u);
  for (const std::string& name : {dir.Path(), dir.File("fifo"), std::string("/dev/zero"), dir.File("missing"),
                                  std::string("")}) {
    EXPECT_EQ(InputFile::Open(name), nullptr) << name;
  }
}

TEST(NameIsExistingFile, DirectoriesDoNotCount) {
  TempDirectory dir;
  WriteText(dir.File("a.hex"), "");
  EXPECT_TRUE(NameIsExistingFile(dir.File("a.hex")));
  EXPECT_TRUE(NameIsExistingFile("/dev/full"));
  EXPECT_FALSE(NameIsExistingFile(dir.Path()));
  EXPECT_FALSE(NameIsExistingFile(dir.File("missing")));
  EXPECT_FALSE(NameIsExistingFile(""));
}

TEST(SaveToFile, WritesNewAndExistingFiles) {
  TempDirectory dir;
  const struct {
    const char* name;
    std::string old;  // empty: no file before
    SaveMode mode;
    std::string expected;
  } cases[] = {
      {"new file", "", SaveMode::kOverwrite, kNewRecord},
      {"overwrite", "old contents", SaveMode::kOverwrite, kNewRecord},
      {"append HEX joins into one file", kOldHex, SaveMode::kAppendHex, ":0100000001FE\r\n" + kNewRecord},
      {"append BIN keeps every byte", "\x1A\x01", SaveMode::kAppendBin, "\x1A\x01" + kNewRecord},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir.File("out");
    ::unlink(path.c_str());
    if (!c.old.empty()) WriteText(path, c.old);
    EXPECT_TRUE(SaveToFile(path, kNewRecord, c.mode));
    EXPECT_EQ(ReadText(path), c.expected);
    EXPECT_EQ(dir.EntryCount(), 1u) << "a temporary file was left behind";
  }
}

TEST(SaveToFile, ReplacesLinkTargetKeepingPermissionsAndOwner) {
  TempDirectory dir;
  std::string target = dir.File("target.hex"), link = dir.File("link.hex");
  WriteText(target, "old");
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(::chown(target.c_str(), 4321, 4321), 0);  // the tests run as root
  ASSERT_EQ(::symlink("target.hex", link.c_str()), 0);

  ASSERT_TRUE(SaveToFile(link, kNewRecord, SaveMode::kOverwrite));
  struct stat linkInfo {}, targetInfo {};
  ASSERT_EQ(::lstat(link.c_str(), &linkInfo), 0);
  EXPECT_TRUE(S_ISLNK(linkInfo.st_mode));
  ASSERT_EQ(::stat(target.c_str(), &targetInfo), 0);
  EXPECT_EQ(targetInfo.st_mode & 07777, 0640u);
  EXPECT_EQ(targetInfo.st_uid, 4321u);
  EXPECT_EQ(targetInfo.st_gid, 4321u);
  EXPECT_EQ(ReadText(target), kNewRecord);
}

// Every name of a file with more than one link sees the new contents.
TEST(SaveToFile, HardLinkedFileKeepsItsLinks) {
  TempDirectory dir;
  const std::string name = dir.File("code.hex"), other = dir.File("other.hex");
  for (SaveMode mode : {SaveMode::kOverwrite, SaveMode::kAppendHex}) {
    SCOPED_TRACE(static_cast<int>(mode));
    ::unlink(other.c_str());
    WriteText(name, kOldHex);
    ASSERT_EQ(::link(name.c_str(), other.c_str()), 0);
    ASSERT_TRUE(SaveToFile(name, kNewRecord, mode));
    EXPECT_EQ(ReadText(other), ReadText(name));
    EXPECT_EQ(ReadText(name), mode == SaveMode::kOverwrite ? kNewRecord : ":0100000001FE\r\n" + kNewRecord);
    EXPECT_EQ(dir.EntryCount(), 2u);
  }
}

// Runs `save` in a child process after `setUp` there: "saved", "save failed" or "set-up failed".
std::string InChildProcess(const std::function<bool()>& setUp, const std::function<bool()>& save) {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(!setUp() ? 2 : save() ? 0 : 1);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return "child lost";
  return std::array{"saved", "save failed", "set-up failed"}.at(WEXITSTATUS(status));
}

// Files that can be written but not replaced: the save writes them in place.
TEST(SaveToFile, FileThatCannotBeReplacedIsWrittenInPlace) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to act as another user and to mount";
  TempDirectory dir;
  const std::string name = dir.File("shared.hex");
  // Another user's file, writable by all, in a directory where everyone may create files
  // but only a file's owner may remove or replace it.
  WriteText(name, kOldHex);
  ASSERT_EQ(::chown(name.c_str(), 4321, 4321), 0);
  ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
  ASSERT_EQ(::chmod(dir.Path().c_str(), 01777), 0);
  const auto asNobody = [] { return ::setgroups(0, nullptr) == 0 && ::setgid(65534) == 0 && ::setuid(65534) == 0; };
  EXPECT_EQ(InChildProcess(asNobody, [&] { return SaveToFile(name, kNewRecord, SaveMode::kOverwrite); }), "saved");
  EXPECT_EQ(ReadText(name), kNewRecord);
  EXPECT_EQ(dir.EntryCount(), 1u);

  // A file bind-mounted over another name: that name cannot be renamed over.
  const std::string mounted = dir.File("mounted.hex"), source = dir.File("source.hex");
  WriteText(mounted, "");
  WriteText(source, kOldHex);
  const auto bindMount = [&] {
    return ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           ::mount(source.c_str(), mounted.c_str(), nullptr, MS_BIND, nullptr) == 0;
  };
  EXPECT_EQ(InChildProcess(bindMount, [&] { return SaveToFile(mounted, kNewRecord, SaveMode::kAppendHex); }),
            "saved");
  EXPECT_EQ(ReadText(source), ":0100000001FE\r\n" + kNewRecord);
  EXPECT_EQ(dir.EntryCount(), 3u);
}

// A write that fails (here: beyond the file size limit) leaves the old file byte for byte,
// the end-of-text mark included, and no temporary file.
TEST(SaveToFile, FailedWriteKeepsOldFile) {
  TempDirectory dir;
  const std::string big(4096, 'x');
  for (SaveMode mode : {SaveMode::kOverwrite, SaveMode::kAppendHex, SaveMode::kAppendBin}) {
    SCOPED_TRACE(static_cast<int>(mode));
    std::string path = dir.File("old.hex");
    WriteText(path, kOldHex);
    {
      FileSizeLimit limit(1024);
      EXPECT_FALSE(SaveToFile(path, big, mode));
    }
    EXPECT_EQ(ReadText(path), kOldHex);
    EXPECT_EQ(dir.EntryCount(), 1u);
  }
}

TEST(SaveToFile, FailedNewFileLeavesNothing) {
  TempDirectory dir;
  {
    FileSizeLimit limit(1024);
    EXPECT_FALSE(SaveToFile(dir.File("new.hex"), std::string(4096, 'x'), SaveMode::kOverwrite));
  }
  EXPECT_EQ(dir.EntryCount(), 0u);
}

TEST(SaveToFile, DevicesAndDirectories) {
  TempDirectory dir;
  EXPECT_FALSE(SaveToFile("/dev/full", kNewRecord, SaveMode::kOverwrite));
  EXPECT_FALSE(SaveToFile("/dev/full", kNewRecord, SaveMode::kAppendHex));
  EXPECT_TRUE(SaveToFile("/dev/null", kNewRecord, SaveMode::kOverwrite));
  EXPECT_FALSE(SaveToFile(dir.Path(), kNewRecord, SaveMode::kOverwrite));
  EXPECT_FALSE(SaveToFile("", kNewRecord, SaveMode::kOverwrite));
  // A FIFO nobody reads would block the workbench: it fails at once.
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0600), 0);
  EXPECT_FALSE(SaveToFile(dir.File("fifo"), kNewRecord, SaveMode::kOverwrite));
}

// Where no temporary file can be made the file is written in place; a failure there puts
// the old bytes back.
TEST(RewriteInPlace, FailurePutsOldBytesBack) {
  TempDirectory dir;
  std::string path = dir.File("old.hex");
  WriteText(path, kOldHex);
  int fd = ::open(path.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  {
    FileSizeLimit limit(1024);
    EXPECT_FALSE(RewriteInPlace(fd, kOldHex, 15, std::string(4096, 'x')));
  }
  EXPECT_EQ(ReadText(path), kOldHex);
  EXPECT_TRUE(RewriteInPlace(fd, kOldHex, 15, kNewRecord));
  ::close(fd);
  EXPECT_EQ(ReadText(path), ":0100000001FE\r\n" + kNewRecord);
}

}  // namespace
}  // namespace vortan
