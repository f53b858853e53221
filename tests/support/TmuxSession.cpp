/*
 * Runs a program in a private, detached tmux server and lets a test type into it and watch it. The
 * constructor makes a temporary directory, starts the pane behind a small shell gate, attaches the
 * output pipe and then opens the gate. After that almost every action or query is one short-lived
 * tmux command through RunTmux, addressed by the session's socket. What the program shows can be
 * read as the current screen (Capture) or as the appended byte stream in the output file (Output).
 * The waits repeat such queries through PollUntil. The destructor stops the server and removes the
 * directory.
 */
#include "tests/support/TmuxSession.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

// POSIX leaves this declaration to the program; RunCommand hands it on so that children inherit
// the test's environment.
extern char** environ;

namespace testsupport {

namespace {

constexpr auto kPollInterval = 25ms;

// The condition is tested before the deadline, so even a zero time-out evaluates it once. A slow
// condition can overrun the deadline, since the time is checked only between calls.
template <typename Predicate>
bool PollUntil(std::chrono::milliseconds timeout, Predicate done) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A single quote cannot be escaped inside single quotes, so each one closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string ShellQuote(std::string_view text) {
  std::string quoted = "'";
  for (char ch : text) {
    if (ch == '\'') {
      quoted += "'\\''";
    } else {
      quoted += ch;
    }
  }
  return quoted + "'";
}

std::string HexByte(uint8_t byte) {
  static const char digits[] = "0123456789abcdef";
  return {digits[byte >> 4], digits[byte & 15]};
}

}  // namespace

// An empty argv, a failed pipe or a failed spawn leaves exitCode at -1 with no output.
CommandResult RunCommand(const std::vector<std::string>& argv) {
  CommandResult result;
  int out[2];
  // Close-on-exec keeps both pipe ends out of the child, apart from the copy that dup2 puts on its
  // descriptor 1.
  if (argv.empty() || pipe2(out, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  std::vector<char*> args;
  // The pointers refer to the strings in argv, which outlive the spawn call.
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's write end must be closed before reading, or the read loop would never see the end
  // of the output.
  close(out[1]);
  if (spawned == 0) {
    char buffer[4096];
    ssize_t n;
    // Read to the end before waiting: a child that fills the pipe would otherwise block in its
    // write while the parent blocks in waitpid.
    while ((n = read(out[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0) result.output.append(buffer, static_cast<size_t>(n));
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  }
  close(out[0]);
  return result;
}

// Cursor movements are dropped, not turned into blanks, so words placed by them run together.
// Newlines stay; carriage returns and the shift-in and shift-out bytes go. A sequence cut off at
// the end of the output is dropped.
std::string StripEscapes(std::string_view output) {
  std::string text;
  size_t i = 0;
  while (i < output.size()) {
    const char ch = output[i];
    if (ch != '\x1b') {
      if (ch != '\r' && ch != '\x0f' && ch != '\x0e') text += ch;
      ++i;
      continue;
    }
    ++i;
    if (i >= output.size()) break;
    const char kind = output[i++];
    if (kind == '[') {  // CSI: parameters and intermediates up to a final byte
      while (i < output.size() && !(output[i] >= 0x40 && output[i] <= 0x7e)) ++i;
      ++i;
    } else if (kind == ']' || kind == 'P' || kind == '_') {  // strings ended by BEL or ST
      while (i < output.size() && output[i] != '\x07' &&
             !(output[i] == '\x1b' && i + 1 < output.size() && output[i + 1] == '\\')) {
        ++i;
      }
      // BEL is one byte, ST is two (ESC and backslash). For an unterminated string the index just
      // passes the end and the loop stops.
      i += (i < output.size() && output[i] == '\x07') ? 1 : 2;
    } else if (kind == '(' || kind == ')' || kind == '*' || kind == '+' || kind == '#') {
      ++i;  // charset designation: one more byte
    }
  }
  return text;
}

// A failing step sets startError_ and returns with started_ still false; the destructor then
// cleans up whatever was already made.
TmuxSession::TmuxSession(TmuxOptions options) : options_(std::move(options)) {
  char pattern[] = "/tmp/tmuxtest-XXXXXX";
  if (mkdtemp(pattern) == nullptr) {
    startError_ = "cannot create a temporary directory";
    return;
  }
  directory_ = pattern;
  socket_ = directory_ + "/socket";
  outputFile_ = directory_ + "/output";
  const std::string config = directory_ + "/tmux.conf";
  const std::string goFile = directory_ + "/go";
  {
    // Without the status line the pane gets every row asked for. remain-on-exit keeps a dead pane,
    // so its last screen and exit status can still be read.
    std::ofstream conf(config);
    conf << "set -g status off\n"
         << "set -g remain-on-exit on\n"
         << "set -g default-terminal " << options_.term << "\n"
         << "set -g history-limit 100\n";
  }
  // Created empty, so that the output can be read before the first byte arrives.
  std::ofstream(outputFile_).close();

  // The pane's shell waits for the go file, so the output stream is piped before the
  // program writes its first byte; exec keeps the program's pid as the pane's pid.
  std::vector<std::string> args = {"new-session", "-d", "-s", "test", "-x",
                                   std::to_string(options_.columns), "-y",
                                   std::to_string(options_.rows)};
  if (!options_.workingDirectory.empty()) {
    args.push_back("-c");
    args.push_back(options_.workingDirectory);
  }
  // env takes its -u options before the NAME=value assignments, so the order of these blocks
  // matters.
  args.push_back("env");
  for (const std::string& name : options_.unsetEnvironment) {
    args.push_back("-u");
    args.push_back(name);
  }
  // Programs ended by a signal or by the test cannot free what they hold: no leak check in
  // the pane (sanitizer builds), whatever else the test run asks of the sanitizers.
  if (options_.environment.count("ASAN_OPTIONS") == 0) {
    const char* asan = std::getenv("ASAN_OPTIONS");
    // An inherited setting is kept and extended: abort_on_error=1 becomes
    // abort_on_error=1:detect_leaks=0.
    args.push_back(std::string("ASAN_OPTIONS=") + (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
                   "detect_leaks=0");
  }
  // Programs that keep state of their own (a recovery file) keep it in the session's directory,
  // never in the home of the user who runs the tests, and no two sessions share it.
  if (options_.environment.count("XDG_STATE_HOME") == 0) args.push_back("XDG_STATE_HOME=" + directory_ + "/state");
  for (const auto& [name, value] : options_.environment) args.push_back(name + "=" + value);
  // The first word after the script becomes $0, here the go file; the command's words follow as
  // "$@" and reach the program unsplit and unexpanded.
  for (const std::string& arg : {std::string("sh"), std::string("-c"),
                                 std::string("while [ ! -e \"$0\" ]; do sleep 0.01; done; rm -f \"$0\"; exec \"$@\""),
                                 goFile}) {
    args.push_back(arg);
  }
  for (const std::string& arg : options_.command) args.push_back(arg);

  // Only this call names the config file, because it starts the server; later commands find the
  // running server by its socket.
  std::vector<std::string> argv = {"tmux", "-S", socket_, "-f", config};
  argv.insert(argv.end(), args.begin(), args.end());
  if (RunCommand(argv).exitCode != 0) {
    startError_ = "tmux new-session failed";
    return;
  }
  // pipe-pane takes a shell command line, hence the quoting of the path.
  if (RunTmux({"pipe-pane", "-o", "-t", target_, "cat >> " + ShellQuote(outputFile_)}).exitCode != 0) {
    startError_ = "tmux pipe-pane failed";
    return;
  }
  std::ofstream(goFile).close();
  // The shell removes the go file right before it becomes the program.
  if (!PollUntil(kDefaultTimeout, [&] { return !std::filesystem::exists(goFile); })) {
    startError_ = "the program did not start";
    return;
  }
  started_ = true;
}

// The server goes first, as its socket and output file lie in the directory removed next. The
// error_code overload keeps a failed removal from throwing out of the destructor.
TmuxSession::~TmuxSession() {
  if (!socket_.empty()) RunTmux({"kill-server"});
  if (!directory_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(directory_, ignored);
  }
}

std::vector<std::string> TmuxSession::Tmux(std::vector<std::string> args) const {
  std::vector<std::string> argv = {"tmux", "-S", socket_};
  argv.insert(argv.end(), args.begin(), args.end());
  return argv;
}

CommandResult TmuxSession::RunTmux(std::vector<std::string> args) const {
  return RunCommand(Tmux(std::move(args)));
}

// The result of the tmux command is ignored here and in the other senders; a test notices lost
// input when a later wait times out.
void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
  std::vector<std::string> args = {"send-keys", "-t", target_};
  args.insert(args.end(), keys.begin(), keys.end());
  RunTmux(args);
}

// With -l a key name is plain text: "Enter" types five letters.
void TmuxSession::SendText(std::string_view text) {
  RunTmux({"send-keys", "-t", target_, "-l", std::string(text)});
}

void TmuxSession::SendBytes(std::string_view bytes) {
  std::vector<std::string> args = {"send-keys", "-t", target_, "-H"};
  // The cast keeps bytes from 80h up from turning negative. ESC [ A is sent as the arguments 1b 5b
  // 41.
  for (char ch : bytes) args.push_back(HexByte(static_cast<uint8_t>(ch)));
  RunTmux(args);
}

std::string TmuxSession::Capture(bool withAttributes) {
  std::vector<std::string> args = {"capture-pane", "-p", "-t", target_};
  if (withAttributes) args.push_back("-e");
  return RunTmux(args).output;
}

// A row below the captured lines gives an empty string, the same as a blank row.
std::string TmuxSession::CaptureLine(int row) {
  std::istringstream lines(Capture());
  std::string line;
  for (int i = 0; std::getline(lines, line); ++i) {
    if (i == row) {
      while (!line.empty() && line.back() == ' ') line.pop_back();
      return line;
    }
  }
  return {};
}

bool TmuxSession::WaitForText(std::string_view text, std::chrono::milliseconds timeout) {
  return PollUntil(timeout, [&] { return Capture().find(text) != std::string::npos; });
}

bool TmuxSession::WaitForTextGone(std::string_view text, std::chrono::milliseconds timeout) {
  return PollUntil(timeout, [&] { return Capture().find(text) == std::string::npos; });
}

std::string TmuxSession::Output() { return ReadWholeFile(outputFile_); }

std::string TmuxSession::OutputText() { return StripEscapes(Output()); }

// Counts raw bytes, escapes included, which is the unit of WaitForOutput's fromOffset: take the
// size before an action to look only at what comes after it. A failed query gives 0.
size_t TmuxSession::OutputSize() {
  std::error_code ignored;
  const auto size = std::filesystem::file_size(outputFile_, ignored);
  return ignored ? 0 : static_cast<size_t>(size);
}

bool TmuxSession::WaitForOutput(std::string_view text, size_t fromOffset,
                                std::chrono::milliseconds timeout) {
  return PollUntil(timeout, [&] {
    const std::string output = Output();
    // substr throws for an offset past the end, and at the end there is nothing new to search.
    if (fromOffset >= output.size()) return false;
    // The offset is applied before the escapes are stripped, since it counts raw bytes.
    return StripEscapes(std::string_view(output).substr(fromOffset)).find(text) != std::string::npos;
  });
}

std::string TmuxSession::Format(std::string_view format) {
  std::string value = RunTmux({"display-message", "-p", "-t", target_, std::string(format)}).output;
  while (!value.empty() && (value.back() == '\n' || value.back() == '\r')) value.pop_back();
  return value;
}

bool TmuxSession::Exited() { return Format("#{pane_dead}") == "1"; }

// An exit with status 3 reads "1:3:" and gives 3; an end by signal 15 reads "1::15" and gives 143.
// While both fields are empty the polling goes on.
std::optional<int> TmuxSession::WaitForExit(std::chrono::milliseconds timeout) {
  // The pane is dead when the terminal closes; the status follows once tmux has reaped the
  // program, so wait for either the status or the signal to be filled in.
  // tmux 3.3 now and then misses the SIGCHLD of a pane's program and leaves it a zombie;
  // any other child ending (a run-shell job) makes it reap all of them.
  std::optional<int> status;
  int polls = 0;
  PollUntil(timeout, [&] {
    // Every tenth poll, so at least 250 ms apart, starts a job whose end triggers that reaping.
    if (++polls % 10 == 0) RunTmux({"run-shell", "true"});
    const std::string state = Format("#{pane_dead}:#{pane_dead_status}:#{pane_dead_signal}");
    const size_t first = state.find(':');
    const size_t second = state.find(':', first + 1);
    if (state.rfind("1:", 0) != 0 || second == std::string::npos) return false;
    const std::string code = state.substr(first + 1, second - first - 1);
    const std::string signal = state.substr(second + 1);
    if (!signal.empty() && signal != "0") {
      status = 128 + std::atoi(signal.c_str());
    } else if (!code.empty()) {
      status = std::atoi(code.c_str());
    }
    return status.has_value();
  });
  return status;
}

// Resizes the window; its only pane takes the new size.
void TmuxSession::Resize(int columns, int rows) {
  RunTmux({"resize-window", "-t", "test:0", "-x", std::to_string(columns), "-y",
           std::to_string(rows)});
}

// Gives 0 when tmux returns no number.
int TmuxSession::ProgramPid() { return std::atoi(Format("#{pane_pid}").c_str()); }

int TmuxSession::ChildPid() {
  const std::string pid = std::to_string(ProgramPid());
  // The kernel lists the child pids separated by blanks and atoi stops after the first; a missing
  // or empty list gives 0.
  return std::atoi(ReadWholeFile("/proc/" + pid + "/task/" + pid + "/children").c_str());
}

void TmuxSession::SendSignal(int signal) {
  const int pid = ProgramPid();
  // Pid 0 would send the signal to the test's own process group.
  if (pid > 0) kill(pid, signal);
}

}  // namespace testsupport
