// Programs run beside the workbench: started from an argument vector, their streams on
// non-blocking pipes, their end seen without blocking, nothing left running.
#include "vortan/platform/ChildProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>

namespace vortan {
namespace {

using Clock = std::chrono::steady_clock;

// Waits until the child ends (a generous bound), reading its pipes meanwhile.
std::optional<int> WaitForEnd(ChildProcess& child, std::string& output, std::string& errors) {
  const auto until = Clock::now() + std::chrono::seconds(20);
  while (Clock::now() < until) {
    const int fds[] = {child.Output(), child.Errors()};
    WaitForInput(fds, 50);
    ReadPipe(child.Output(), output);
    ReadPipe(child.Errors(), errors);
    if (std::optional<int> status = child.Status()) {
      ReadPipe(child.Output(), output);
      ReadPipe(child.Errors(), errors);
      return status;
    }
  }
  return std::nullopt;
}

ChildStart Shell(const std::string& script) { return {"/bin/sh", {"sh", "-c", script}}; }

TEST(ChildProcess, ArgumentsGoAsTheyAreWithoutAShell) {
  ChildStart start{"/bin/echo", {"echo", "a b", "$HOME", "*", "; true"}};
  std::string error, output, errors;
  auto child = ChildProcess::Start(start, error);
  ASSERT_TRUE(child) << error;
  EXPECT_EQ(WaitForEnd(*child, output, errors), 0);
  EXPECT_EQ(output, "a b $HOME * ; true\n");
}

TEST(ChildProcess, ExitStatusAndSignalAreTold) {
  struct Case {
    const char* script;
    int status;
  } cases[] = {{"exit 0", 0}, {"exit 1", 1}, {"exit 130", 130}, {"kill -INT $$", 128 + SIGINT}, {"kill -KILL $$", 128 + SIGKILL}};
  for (const Case& c : cases) {
    std::string error, output, errors;
    auto child = ChildProcess::Start(Shell(c.script), error);
    ASSERT_TRUE(child) << error;
    EXPECT_EQ(WaitForEnd(*child, output, errors), c.status) << c.script;
  }
}

TEST(ChildProcess, StandardErrorTheExtraPipeAndThePassedFileReachTheirDescriptors) {
  std::string error;
  const int file = AnonymousFile("test", ":00000001FF\r\n", error);
  ASSERT_GE(file, 0) << error;
  ChildStart start = Shell("echo out; echo err >&2; echo progress >&3; cat /proc/self/fd/4; cat");
  start.extraOutputs = 1;
  start.passedFiles = {file};
  auto child = ChildProcess::Start(start, error);
  ::close(file);
  ASSERT_TRUE(child) << error;
  std::string output, errors, progress;
  EXPECT_EQ(WaitForEnd(*child, output, errors), 0);
  ReadPipe(child->ExtraOutput(0), progress);
  // Without an input pipe standard input is /dev/null: cat ends at once.
  EXPECT_EQ(output, "out\n:00000001FF\r\n");
  EXPECT_EQ(errors, "err\n");
  EXPECT_EQ(progress, "progress\n");
}

TEST(ChildProcess, InputGoesThroughThePipeAndItsEndEndsTheReader) {
  ChildStart start = Shell("tr a-z A-Z");
  start.inputPipe = true;
  std::string error, output, errors;
  auto child = ChildProcess::Start(start, error);
  ASSERT_TRUE(child) << error;
  EXPECT_EQ(WritePipe(child->Input(), "hello\n"), 6u);
  child->CloseInput();
  EXPECT_EQ(WaitForEnd(*child, output, errors), 0);
  EXPECT_EQ(output, "HELLO\n");
  // A pipe whose reader has gone is an error, not the end of the workbench (SIGPIPE).
  std::signal(SIGPIPE, SIG_IGN);
  ChildStart gone = Shell("exec 0<&-; sleep 0.2");
  gone.inputPipe = true;
  auto reader = ChildProcess::Start(gone, error);
  ASSERT_TRUE(reader);
  WaitForEnd(*reader, output, errors);
  EXPECT_FALSE(WritePipe(reader->Input(), "x").has_value());
}

TEST(ChildProcess, TheEnvironmentIsOursWithTheEntriesGivenInPlace) {
  ::setenv("CHILD_TEST_KEPT", "kept", 1);
  ::setenv("PAVO_COM1", "/dev/old", 1);
  ChildStart start = Shell("echo $CHILD_TEST_KEPT $PAVO_COM1; env | grep -c '^PAVO_COM1='");
  start.environment = {"PAVO_COM1=/dev/ttyUSB9"};
  std::string error, output, errors;
  auto child = ChildProcess::Start(start, error);
  ASSERT_TRUE(child) << error;
  EXPECT_EQ(WaitForEnd(*child, output, errors), 0);
  EXPECT_EQ(output, "kept /dev/ttyUSB9\n1\n");
  ::unsetenv("CHILD_TEST_KEPT");
  ::unsetenv("PAVO_COM1");
}

TEST(ChildProcess, SignalsTheWorkbenchIgnoresAreTheChildsAgain) {
  std::signal(SIGPIPE, SIG_IGN);
  // A child that writes into a closed pipe dies of it, as it would started from a shell.
  ChildStart start = Shell("trap - PIPE; sleep 0.1; yes");
  std::string error;
  auto child = ChildProcess::Start(start, error);
  ASSERT_TRUE(child) << error;
  ::close(child->Output());
  std::string output, errors;
  EXPECT_EQ(WaitForEnd(*child, output, errors), 128 + SIGPIPE);
}

TEST(ChildProcess, AProgramThatCannotRunIsToldWithTheReason) {
  std::string error;
  EXPECT_FALSE(ChildProcess::Start({"/no/such/pavo", {"pavo"}}, error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST(ChildProcess, OneStillRunningIsEndedWithItsObject) {
  std::string error;
  pid_t pid = 0;
  {
    auto child = ChildProcess::Start(Shell("echo $$; exec sleep 60"), error);
    ASSERT_TRUE(child) << error;
    std::string output;
    while (output.find('\n') == std::string::npos) {
      const int fds[] = {child->Output()};
      WaitForInput(fds, 1000);
      ReadPipe(child->Output(), output);
    }
    pid = std::atoi(output.c_str());
    EXPECT_FALSE(child->Status().has_value());
  }
  // Killed and reaped: the process is gone, not a zombie.
  EXPECT_NE(::kill(pid, 0), 0);
}

TEST(ChildProcess, ProgramsAreFoundOnThePathAsTheShellFindsThem) {
  EXPECT_EQ(FindProgramOnPath("sh", "/no/such/dir:/bin"), "/bin/sh");
  EXPECT_EQ(FindProgramOnPath("sh", "/no/such/dir"), "");
  EXPECT_EQ(FindProgramOnPath("sh", nullptr), "");
  // A file that is there but may not be run is passed over.
  EXPECT_EQ(FindProgramOnPath("passwd", "/etc"), "");
  EXPECT_FALSE(OwnProgramDirectory().empty());
  EXPECT_TRUE(IsExecutableFile(OwnProgramDirectory() + "/test_vortan_platform_units"));
}

}  // namespace
}  // namespace vortan
