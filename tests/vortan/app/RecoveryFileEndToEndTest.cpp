// The real workbench in tmux, ended from outside over unsaved changes: a hang-up or a
// shutdown (also while the exit question is open) and Ctrl-C at the notice of a terminal too
// small keep the changes in a recovery file under XDG_STATE_HOME, named on standard error;
// the next start says so and F1 loads it back as unsaved work. Without unsaved changes the
// program ends as it always did and writes nothing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/vortan/support/WorkbenchSession.h"
#include "vortan/app/StartUp.h"

namespace vortan {
namespace {

using vortan::testing::WorkbenchSession;
using vortan::testing::WorkbenchStart;

class RecoveryFileEndToEnd : public WorkbenchSession {
 protected:
  std::string StateHome() const { return dir.File("state"); }
  std::string RecoveryDirectory() const { return StateHome() + "/vortan"; }
  WorkbenchStart Options(int rows = 25) const {
    WorkbenchStart start;
    start.environment["XDG_STATE_HOME"] = StateHome();
    start.rows = rows;
    return start;
  }
  // The files in the recovery directory.
  std::vector<std::filesystem::path> RecoveryFiles() const {
    std::vector<std::filesystem::path> files;
    std::error_code missing;
    for (const auto& entry : std::filesystem::directory_iterator(RecoveryDirectory(), missing)) {
      files.push_back(entry.path());
    }
    return files;
  }
  static std::string Contents(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // 41h typed at 0100h, where no file was loaded: a change no save holds.
  void TypeUnsavedByte() {
    ASSERT_NO_FATAL_FAILURE(TypeHexDigits("0100", "41"));
    ASSERT_EQ(UnsavedMark(), '*');
  }
  // The one recovery file: named by date, time and process id, for the user alone, and
  // holding the typed byte in the records of its 1 KB block, then the end record.
  void ExpectRecoveryFileWithTheTypedByte(int pid) {
    const std::vector<std::filesystem::path> files = RecoveryFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string name = files[0].filename().string();
    EXPECT_TRUE(name.starts_with("vortan-") && name.ends_with("-" + std::to_string(pid) + ".hex")) << name;
    EXPECT_EQ(name.size(), std::string("vortan-20261218-081500-.hex").size() + std::to_string(pid).size()) << name;
    struct stat info {};
    ASSERT_EQ(stat(files[0].c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string hex = Contents(files[0]);
    EXPECT_TRUE(hex.starts_with(":1000000000000000000000000000000000000000F0\r\n")) << hex.substr(0, 200);
    EXPECT_NE(hex.find(":1001000041000000000000000000000000000000AE\r\n"), std::string::npos);
    EXPECT_NE(hex.find(":1003F00000000000000000000000000000000000FD\r\n"), std::string::npos);
    EXPECT_EQ(hex.find(":10040000"), std::string::npos) << "only the block that holds work";
    EXPECT_TRUE(hex.ends_with(":00000001FF\r\n"));
  }
};

TEST_F(RecoveryFileEndToEnd, HangUpAndShutdownKeepUnsavedChanges) {
  const struct {
    const char* name;
    int signal;
    bool atExitQuestion;
  } cases[] = {
      {"hang-up", SIGHUP, false},
      {"shutdown", SIGTERM, false},
      {"hang-up at the exit question", SIGHUP, true},
      {"shutdown at the exit question", SIGTERM, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(StateHome());
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(Options()));
    ASSERT_NO_FATAL_FAILURE(TypeUnsavedByte());
    if (c.atExitQuestion) {
      tmux->SendKeys({"Escape"});
      ASSERT_TRUE(tmux->WaitForText("Exit anyway <Y/N> ?"));
    }
    const size_t from = tmux->OutputSize();
    const int pid = tmux->ProgramPid();
    tmux->SendSignal(c.signal);
    EXPECT_EQ(tmux->WaitForExit(), 128 + c.signal);
    ASSERT_NO_FATAL_FAILURE(ExpectRecoveryFileWithTheTypedByte(pid));
    EXPECT_TRUE(tmux->WaitForOutput("vortan: the unsaved changes are kept in " + RecoveryDirectory() + "/vortan-", from))
        << tmux->OutputText().substr(0, 2000);
    EXPECT_EQ(tmux->Format("#{alternate_on}"), "0");
  }
}

TEST_F(RecoveryFileEndToEnd, NothingIsWrittenWithoutUnsavedChanges) {
  std::filesystem::copy_file(std::string(OBJFILE_FIXTURE_DIR) + "/blink.hex", dir.File("blink.hex"));
  const struct {
    const char* name;
    std::function<void()> steps;
  } cases[] = {
      {"nothing done", [] {}},
      {"a load", [this] { LoadHexFile("blink.hex", "000EH"); }},
      {"a typed byte undone",
       [this] {
         TypeUnsavedByte();
         tmux->SendKeys({"C-z"});
         ASSERT_TRUE(tmux->WaitForText("Undo: 1 byte at 0100h"));
       }},
  };
  for (const auto& c : cases) {
    for (const int signal : {SIGHUP, SIGTERM}) {
      SCOPED_TRACE(std::string(c.name) + ", signal " + std::to_string(signal));
      ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(Options()));
      ASSERT_NO_FATAL_FAILURE(c.steps());
      const size_t from = tmux->OutputSize();
      tmux->SendSignal(signal);
      EXPECT_EQ(tmux->WaitForExit(), 128 + signal);
      EXPECT_TRUE(RecoveryFiles().empty());
      EXPECT_EQ(tmux->OutputText().find("unsaved changes", from), std::string::npos);
    }
  }
}

// The next start says that a recovery file is there; F1 and H offer it as the file name, and
// Enter brings the work back: unsaved (the exit asks), and the file, having served, is gone.
TEST_F(RecoveryFileEndToEnd, TheNextStartOffersTheFileAndLoadsItAsUnsavedWork) {
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(Options()));
  ASSERT_NO_FATAL_FAILURE(TypeUnsavedByte());
  tmux->SendSignal(SIGHUP);
  ASSERT_EQ(tmux->WaitForExit(), 128 + SIGHUP);
  ASSERT_EQ(RecoveryFiles().size(), 1u);
  const std::string kept = RecoveryFiles()[0].string();

  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(Options()));
  EXPECT_TRUE(tmux->WaitForText(kRecoveryFileFound)) << tmux->Capture();
  EXPECT_EQ(UnsavedMark(), ' ');
  tmux->SendKeys({"F1"});
  ASSERT_TRUE(tmux->WaitForText("Select Type"));
  tmux->SendText("H");
  // The field shows the end of the long name, where the cursor stands.
  ASSERT_TRUE(tmux->WaitForText(kept.substr(kept.size() - 30))) << tmux->Capture();
  tmux->SendKeys({"Enter"});
  ASSERT_TRUE(tmux->WaitForText("Total bytes loaded : 0400H")) << tmux->Capture();
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  EXPECT_EQ(UnsavedMark(), '*') << tmux->Capture();
  EXPECT_FALSE(std::filesystem::exists(kept));
  tmux->SendKeys({"F5"});
  ASSERT_TRUE(tmux->WaitForText("Start Address : "));
  tmux->SendText("0100");
  tmux->SendKeys({"Enter"});
  EXPECT_TRUE(tmux->WaitForText("0100 : 41 00 00")) << tmux->Capture();
  tmux->SendKeys({"Escape"});
  ASSERT_TRUE(tmux->WaitForText("Select Base Function"));
  tmux->SendKeys({"Escape"});
  EXPECT_TRUE(tmux->WaitForText("Code memory is not saved !   Exit anyway <Y/N> ?"));
  tmux->SendText("y");
  EXPECT_EQ(tmux->WaitForExit(), 0);

  // Loaded once, the file is no longer offered.
  ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(Options()));
  EXPECT_FALSE(tmux->WaitForText(kRecoveryFileFound, std::chrono::milliseconds(500)));
  tmux->SendKeys({"Escape"});
  EXPECT_EQ(tmux->WaitForExit(), 0);
}

// Ctrl-C at the notice of a terminal too small: over unsaved changes the notice says that they
// go to a recovery file, and Ctrl-C writes it; without, it quits as it always did.
TEST_F(RecoveryFileEndToEnd, CtrlCAtTheTooSmallNoticeKeepsUnsavedChanges) {
  for (const bool unsaved : {true, false}) {
    SCOPED_TRACE(unsaved ? "unsaved changes" : "nothing unsaved");
    std::filesystem::remove_all(StateHome());
    ASSERT_NO_FATAL_FAILURE(StartAtMainMenu(Options()));
    if (unsaved) {
      ASSERT_NO_FATAL_FAILURE(TypeUnsavedByte());
    }
    const int pid = tmux->ProgramPid();
    tmux->Resize(60, 20);
    ASSERT_TRUE(tmux->WaitForText("Terminal too small")) << tmux->Capture();
    const std::string notice = tmux->Capture();
    if (unsaved) {
      EXPECT_NE(notice.find("keeping the unsaved"), std::string::npos) << notice;
    } else {
      EXPECT_NE(notice.find("(Ctrl-C quits)"), std::string::npos) << notice;
    }
    tmux->SendKeys({"C-c"});
    EXPECT_EQ(tmux->WaitForExit(), 128 + SIGINT);
    if (unsaved) {
      ASSERT_NO_FATAL_FAILURE(ExpectRecoveryFileWithTheTypedByte(pid));
    } else {
      EXPECT_TRUE(RecoveryFiles().empty());
    }
  }
}

}  // namespace
}  // namespace vortan
