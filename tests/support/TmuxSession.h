#pragma once
// Drives a program in a real terminal for end-to-end tests: every session runs in its own
// tmux server (own socket, fixed size, no status line), so tests can run side by side.
// Every wait takes a time-out; the server is killed when the session is destroyed.
//
//   TmuxSession tmux({.command = {VORTAN_PROGRAM}, .rows = 25});
//   ASSERT_TRUE(tmux.WaitForText("Main-Menu"));
//   tmux.SendKeys({"F3"});
//   EXPECT_TRUE(tmux.WaitForOutput("Invalid Input"));   // from the output stream
//   EXPECT_EQ(tmux.WaitForExit(), 0);
#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

using namespace std::chrono_literals;

// Generous by default: the tests run on a loaded two-core machine.
constexpr std::chrono::milliseconds kDefaultTimeout = 20s;

struct TmuxOptions {
  std::vector<std::string> command{};  // program and arguments (no shell involved)
  int columns = 80;
  int rows = 25;
  std::string term = "tmux-256color";  // TERM inside the pane
  std::map<std::string, std::string> environment = {{"LANG", "C.UTF-8"}};
  std::vector<std::string> unsetEnvironment = {"LC_ALL", "LC_CTYPE", "NO_COLOR", "ESCDELAY"};
  std::string workingDirectory{};  // empty: the test's own
};

struct CommandResult {
  int exitCode = -1;  // -1 when the command could not run or ended by a signal
  std::string output;  // stdout
};

// Runs a program (no shell) and collects its stdout; stderr goes to the test's stderr.
CommandResult RunCommand(const std::vector<std::string>& argv);

class TmuxSession {
 public:
  explicit TmuxSession(TmuxOptions options);
  ~TmuxSession();
  TmuxSession(const TmuxSession&) = delete;
  TmuxSession& operator=(const TmuxSession&) = delete;

  // False when the server or the pane could not be started (see StartError).
  bool Started() const { return started_; }
  const std::string& StartError() const { return startError_; }

  // Keys by tmux name ("F1", "Escape", "Enter", "C-c", "BSpace", "M-3", "Up") or plain text
  // words; each element is one argument of send-keys.
  void SendKeys(const std::vector<std::string>& keys);
  // Text typed literally (send-keys -l).
  void SendText(std::string_view text);
  // Raw bytes exactly as a terminal would send them (send-keys -H), in one burst.
  void SendBytes(std::string_view bytes);

  // The visible pane; with attributes as escape sequences when `withAttributes`.
  std::string Capture(bool withAttributes = false);
  // One line of the pane (0-based), trailing blanks removed.
  std::string CaptureLine(int row);
  // Waits until the pane shows `text`.
  bool WaitForText(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Waits until the pane no longer shows `text`.
  bool WaitForTextGone(std::string_view text, std::chrono::milliseconds timeout = kDefaultTimeout);
  // Everything the program has written to the terminal so far (tmux pipe-pane), raw.
  std::string Output();
  // The output stream with escape sequences removed, so texts drawn in one go can be found.
  std::string OutputText();
  // Waits until `text` appears in OutputText() after byte `fromOffset` of Output(); catches
  // texts that stay on the screen too briefly to be seen by polling.
  bool WaitForOutput(std::string_view text, size_t fromOffset = 0,
                     std::chrono::milliseconds timeout = kDefaultTimeout);
  size_t OutputSize();

  // A tmux format for the pane, e.g. "#{alternate_on}" or "#{cursor_flag}".
  std::string Format(std::string_view format);
  // The program's exit status once it ended (128 + signal when killed), or nullopt on time-out.
  std::optional<int> WaitForExit(std::chrono::milliseconds timeout = kDefaultTimeout);
  bool Exited();

  void Resize(int columns, int rows);
  int ProgramPid();
  // The first child of the pane's program (when the pane runs a shell around the program).
  int ChildPid();
  void SendSignal(int signal);

 private:
  std::vector<std::string> Tmux(std::vector<std::string> args) const;
  CommandResult RunTmux(std::vector<std::string> args) const;

  TmuxOptions options_;
  std::string directory_;  // private temporary directory: socket, config, output stream
  std::string socket_;
  std::string outputFile_;
  std::string target_ = "test:0.0";
  bool started_ = false;
  std::string startError_;
};

// Removes escape sequences (CSI, OSC, charset selections, single ESC+char) from terminal output.
std::string StripEscapes(std::string_view output);

}  // namespace testsupport
