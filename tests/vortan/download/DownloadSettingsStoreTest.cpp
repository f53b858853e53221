// The settings file: where it lies, reading it, and writing it without ever leaving half a file.
#include "vortan/download/DownloadSettingsStore.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "tests/vortan/objfile/TempDirectory.h"

namespace vortan {
namespace {

using testing::ReadText;
using testing::TempDirectory;
using testing::WriteText;

// Loads and saves run against real folders: a test that touches the disk makes its own
// TempDirectory, so the tests share nothing but these constant defaults. A load hands back
// settings and a problem text, a save just a text, and an empty text means it went well. The
// defaults are built from a null port, so PAVO_COM1 in the tester's environment cannot change what
// is expected.
const DownloadSettings kDefaults = DefaultDownloadSettings(nullptr);

// The values of XDG_CONFIG_HOME and HOME come in as arguments, so the environment stays untouched.
// A null, empty or relative config folder counts as not set; with no usable HOME either, the path
// is empty.
TEST(DownloadSettingsStore, TheFileLiesInTheXdgConfigFolderElseInHomesConfig) {
  EXPECT_EQ(DownloadSettingsPath("/x/cfg", "/home/u"), "/x/cfg/vortan/download.conf");
  EXPECT_EQ(DownloadSettingsPath(nullptr, "/home/u"), "/home/u/.config/vortan/download.conf");
  EXPECT_EQ(DownloadSettingsPath("", "/home/u"), "/home/u/.config/vortan/download.conf");
  EXPECT_EQ(DownloadSettingsPath("relative/cfg", "/home/u"), "/home/u/.config/vortan/download.conf");
  EXPECT_EQ(DownloadSettingsPath(nullptr, nullptr), "");
  EXPECT_EQ(DownloadSettingsPath(nullptr, ""), "");
}

TEST(DownloadSettingsStore, SavedSettingsAreReadBackAndTheFoldersAreMade) {
  TempDirectory dir;
  const std::string path = dir.File("a/b/vortan/download.conf");
  // Each field differs from kDefaults, so one lost in writing or reading would come back as its
  // default and fail the comparison.
  const DownloadSettings settings{"/dev/ttyACM0", 57600, false, true};
  EXPECT_EQ(SaveDownloadSettings(path, settings), "");
  const SettingsParse load = LoadDownloadSettings(path, kDefaults);
  EXPECT_EQ(load.problem, "");
  EXPECT_EQ(load.settings, settings);
  struct stat info {};
  ASSERT_EQ(::stat(dir.File("a/b/vortan").c_str(), &info), 0);
  // The mask leaves the permission bits: the folder made for the settings is open to its owner
  // alone.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST(DownloadSettingsStore, NoFileGivesTheDefaultsWithoutAProblem) {
  TempDirectory dir;
  // The folder is missing too, and that counts the same as a missing file.
  const SettingsParse load = LoadDownloadSettings(dir.File("none/download.conf"), kDefaults);
  EXPECT_EQ(load.problem, "");
  EXPECT_EQ(load.settings, kDefaults);
  EXPECT_EQ(LoadDownloadSettings("", kDefaults).settings, kDefaults);
}

// The problem names the file by its last part, not by its whole path.
TEST(DownloadSettingsStore, AFileThatCannotBeTakenIsNamedWithWhy) {
  TempDirectory dir;
  WriteText(dir.File("bad.conf"), "port = /dev/ttyS0\nbaud = fast\n");
  EXPECT_EQ(LoadDownloadSettings(dir.File("bad.conf"), kDefaults).problem,
            "download.conf line 2: baud fast is no rate of the loader");
  std::filesystem::create_directories(dir.File("folder.conf"));
  EXPECT_EQ(LoadDownloadSettings(dir.File("folder.conf"), kDefaults).problem, "download.conf is not a file");
  // One long comment line holds no faulty setting, so its size is the sole reason to refuse it.
  WriteText(dir.File("big.conf"), std::string(100000, '#'));
  EXPECT_EQ(LoadDownloadSettings(dir.File("big.conf"), kDefaults).problem, "download.conf is too large for a settings file");
  // A plain file where the folder should be is an error to report, unlike a path that does not
  // exist.
  WriteText(dir.File("file"), "");
  EXPECT_EQ(LoadDownloadSettings(dir.File("file/download.conf"), kDefaults).problem,
            "download.conf cannot be read: Not a directory");
}

TEST(DownloadSettingsStore, AnExistingFileIsReplacedWholeAndALinkToItStays) {
  TempDirectory dir;
  WriteText(dir.File("dotfiles.conf"), "port = /dev/old\n");
  std::filesystem::create_directories(dir.File("vortan"));
  // The link and its target lie in different folders. A save that replaced the link itself would
  // leave the target with the old port.
  std::filesystem::create_symlink(dir.File("dotfiles.conf"), dir.File("vortan/download.conf"));
  const DownloadSettings settings{"/dev/new", 9600, true, false};
  EXPECT_EQ(SaveDownloadSettings(dir.File("vortan/download.conf"), settings), "");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.File("vortan/download.conf")));
  EXPECT_EQ(ReadText(dir.File("dotfiles.conf")), FormatDownloadSettings(settings));
  // Nothing else was left in the folder (no temporary file).
  EXPECT_EQ(dir.EntryCount(), 2u);
}

TEST(DownloadSettingsStore, AFailedWriteSaysWhyAndLeavesTheOldFile) {
  TempDirectory dir;
  EXPECT_EQ(SaveDownloadSettings("", kDefaults), "no HOME to keep the settings in");
  WriteText(dir.File("plain"), "");
  // Making the folder fails before any file is written, so the message names the folder.
  EXPECT_EQ(SaveDownloadSettings(dir.File("plain/vortan/download.conf"), kDefaults),
            "cannot make " + dir.File("plain/vortan") + ": Not a directory");
  WriteText(dir.File("download.conf"), "port = /dev/kept\n");
  {
    // The limit makes the write fail partway. The inner block ends the limit object's life before
    // the file is read back.
    testing::FileSizeLimit limit(4);
    EXPECT_NE(SaveDownloadSettings(dir.File("download.conf"), kDefaults), "");
  }
  EXPECT_EQ(ReadText(dir.File("download.conf")), "port = /dev/kept\n");
}

}  // namespace
}  // namespace vortan
