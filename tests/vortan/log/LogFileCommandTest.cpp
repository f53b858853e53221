#include "vortan/log/LogFileCommand.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>

#include "LogFixture.h"

namespace vortan {
namespace {

using testing::WriteText;

class LogFileCommandTest : public LogFixture {
 protected:
  // F10 with the LOG file closed: the name typed over the offered one (empty: Enter on
  // it), then the answer keys.
  void Open(const std::string& name, const std::string& answers = "") {
    if (!name.empty()) console.TypeText(name);
    console.TypeByte(kKeyEnter);
    console.TypeText(answers);
    LogFileCommand(session);
  }
};

TEST_F(LogFileCommandTest, EnterOnTheOfferedNameCreatesItWithTheHeader) {
  ScreenBuffer prompt;
  console.onKeyRead = [&] { prompt = TheScreen(); };
  Open("");
  EXPECT_EQ(ScreenText(prompt, 3, 23, 26), "LOG-File Name : VORTAN.LOG");
  EXPECT_EQ(ScreenAttrs(prompt, 19, 23, 38), std::string(38, '\x0F'));
  EXPECT_TRUE(prompt.CursorVisible());

  EXPECT_TRUE(session.LogFileOpen());
  EXPECT_EQ(session.logFileName, "VORTAN.LOG");
  EXPECT_EQ(LogStatusText(), "  LOG-File : opened  ");
  EXPECT_EQ(ScreenAttrs(TheScreen(), 59, 24, 13), std::string(13, '\x1E'));
  // The header is in the file at once, not only when the file is closed.
  EXPECT_EQ(Read("VORTAN.LOG"), Header());
  EXPECT_EQ(PromptText(), "");
  EXPECT_TRUE(TheScreen().CursorVisible());
  EXPECT_TRUE(messages.empty());
}

TEST_F(LogFileCommandTest, TheNameIsOpenedAndKeptExactlyAsTyped) {
  WriteText(dir.File("VORTAN.LOG"), "keep me");
  std::filesystem::create_directory(dir.File("sub"));
  Open("sub/vortan.log");
  EXPECT_TRUE(session.LogFileOpen());
  EXPECT_EQ(session.logFileName, "sub/vortan.log");
  EXPECT_EQ(Read("sub/vortan.log"), Header());
  EXPECT_EQ(Read("VORTAN.LOG"), "keep me");
}

TEST_F(LogFileCommandTest, ExistingFileOverwriteAppendOrCancel) {
  const struct {
    const char* answers;
    bool open;
    std::string contents;
  } cases[] = {
      {"O", true, Header()},
      {"a", true, std::string("old\r\n") + Header()},
      {"x", true, std::string("old\r\n") + Header()},  // "x" is asked again, then "a" (below)
      {"C", false, "old\r\n\x1A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    WriteText(dir.File("OLD.LOG"), "old\r\n\x1A");
    messages.clear();
    Open("OLD.LOG", c.answers == std::string("x") ? "xa" : c.answers);
    EXPECT_EQ(session.LogFileOpen(), c.open);
    EXPECT_EQ(session.logFileName, c.open ? "OLD.LOG" : "VORTAN.LOG");
    EXPECT_EQ(LogStatusText(), c.open ? "  LOG-File : opened  " : "  LOG-File : closed  ");
    EXPECT_EQ(messages, c.answers == std::string("x") ? std::vector<std::string>{"Invalid Input"}
                                                       : std::vector<std::string>{});
    CloseLogAtExit(session);
    EXPECT_EQ(Read("OLD.LOG"), c.contents);
    ShowLogStatus(session);
  }
}

TEST_F(LogFileCommandTest, NamesThatCannotBeOpenedGiveFileAccessError) {
  std::filesystem::create_directory(dir.File("sub"));
  ShowLogStatus(session);
  for (const std::string name : {"x\b", "sub", "missing/A.LOG"}) {
    SCOPED_TRACE(name);
    messages.clear();
    Open(name);
    EXPECT_FALSE(session.LogFileOpen());
    EXPECT_EQ(session.logFileName, "VORTAN.LOG");
    EXPECT_EQ(messages, std::vector<std::string>{"File access error"});
    EXPECT_EQ(LogStatusText(), "  LOG-File : closed  ");
  }
  EXPECT_EQ(console.KeysLeft(), 0u);
}

TEST_F(LogFileCommandTest, CloseOrAdd) {
  Open("FIRST.LOG");
  ASSERT_TRUE(session.LogFileOpen());
  ScreenBuffer question;
  console.onKeyRead = [&] { question = TheScreen(); };
  console.TypeExtended(kScanF1);  // invalid; its scan code is consumed
  console.TypeText("A");
  LogFileCommand(session);
  EXPECT_EQ(messages, std::vector<std::string>{"Invalid Input"});
  EXPECT_EQ(ScreenText(question, 3, 24, 35), "<C> Close or <A> Add to LOG-File ? ");
  EXPECT_EQ(ScreenAttrs(question, 3, 24, 3), std::string(3, '\x1B'));
  EXPECT_EQ(ScreenAttrs(question, 16, 24, 3), std::string(3, '\x1B'));
  EXPECT_EQ(ScreenAttrs(question, 38, 24, 1)[0], 0x0F);
  EXPECT_EQ(question.cursorX, 38);
  EXPECT_TRUE(question.CursorVisible());
  EXPECT_TRUE(session.LogFileOpen());
  EXPECT_EQ(session.logFileName, "FIRST.LOG");

  console.TypeText("c");
  LogFileCommand(session);
  EXPECT_FALSE(session.LogFileOpen());
  EXPECT_EQ(session.logFileName, "VORTAN.LOG");
  EXPECT_EQ(LogStatusText(), "  LOG-File : closed  ");
  EXPECT_EQ(Read("FIRST.LOG"), Header());

  // Opened again, the offered name is VORTAN.LOG, not the one used before.
  ScreenBuffer prompt;
  console.onKeyRead = [&] { prompt = TheScreen(); };
  Open("");
  EXPECT_EQ(ScreenText(prompt, 19, 23, 12), "VORTAN.LOG  ");
  EXPECT_EQ(console.KeysLeft(), 0u);
}

// A write that fails costs the LOG file, never the program or code memory.
TEST_F(LogFileCommandTest, WriteErrorClosesTheLogFileAndGoesOn) {
  session.code.StoreByte(0x1234, 0x5A);
  {
    testing::FileSizeLimit limit(100);
    Open("FULL.LOG");  // the header alone is more than 100 bytes
  }
  EXPECT_EQ(messages, std::vector<std::string>{"File access error"});
  EXPECT_FALSE(session.LogFileOpen());
  EXPECT_EQ(session.logFileName, "VORTAN.LOG");
  EXPECT_EQ(LogStatusText(), "  LOG-File : closed  ");
  EXPECT_EQ(session.code.Byte(0x1234), 0x5A);
  EXPECT_EQ(Read("FULL.LOG").size(), 100u);
  // Nothing more is written while it is closed.
  WriteLogLine(session, "late");
  FlushLog(session);
  EXPECT_EQ(Read("FULL.LOG").size(), 100u);
}

// Some file systems (NFS, FUSE) report a failed write only when the file is closed. Such a
// fault must not pass unseen: the descriptor is taken away here, so that the close fails as
// it would there.
TEST_F(LogFileCommandTest, FaultReportedAtTheCloseIsAFileAccessError) {
  const auto closedBy = [this](const std::string& how) {
    if (how == "F10 C") {
      console.TypeText("C");
      LogFileCommand(session);
    } else {
      CloseLogAtExit(session);
    }
  };
  for (const std::string how : {"F10 C", "exit"}) {
    SCOPED_TRACE(how);
    const std::string name = how == "exit" ? "EXIT.LOG" : "LATE.LOG";
    Open(name);
    ASSERT_TRUE(session.LogFileOpen());
    messages.clear();
    int descriptor = -1;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
      std::error_code error;
      if (std::filesystem::equivalent(entry.path(), dir.File(name), error)) {
        descriptor = std::stoi(entry.path().filename().string());
      }
    }
    ASSERT_GE(descriptor, 0);
    ASSERT_EQ(::close(descriptor), 0);
    closedBy(how);
    EXPECT_EQ(messages, std::vector<std::string>{"File access error"});
    EXPECT_FALSE(session.LogFileOpen());
    EXPECT_EQ(Read(name), Header());
  }
}

TEST_F(LogFileCommandTest, SymbolsOrDataQuestion) {
  ShowSymbolsOrDataQuestion();
  EXPECT_EQ(Text(3, 24, 46), "Writing <S> Symbols or <D> Data to LOG-File ? ");
  EXPECT_EQ(Attr(11, 24), 0x1B);
  EXPECT_EQ(Attr(28, 24), 0x1B);
  EXPECT_EQ(Attr(49, 24), 0x0F);
  EXPECT_EQ(TheScreen().cursorX, 49);
}

}  // namespace
}  // namespace vortan
