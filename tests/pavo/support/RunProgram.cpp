/*
 * Runs a program as a child process and collects what it writes. RunProgramWith builds the
 * environment, sets up pipes, spawns the child, then feeds input and drains output in a single
 * loop until the output pipes close or the deadline passes, and last reaps the child. Unless the
 * caller names XDG_RUNTIME_DIR, the child gets this process's own mark folder, the same one
 * ForgetRunMarks clears.
 */
#include "RunProgram.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>

#include "pavo/platform/PosixRunMarker.h"

extern char** environ;

namespace pavo::testing {

namespace {

// pavo marks a port in $XDG_RUNTIME_DIR while it downloads; a mark left by a failed run of
// another test on a pseudo-terminal of the same number would change what a later run says.
// Each test process gets a folder of its own.
class MarkFolder {
 public:
  MarkFolder() {
    char name[] = "/tmp/pavo_marks_XXXXXX";
    if (mkdtemp(name) != nullptr) path_ = name;
  }
  ~MarkFolder() {
    std::error_code ignored;
    // When mkdtemp failed, path_ is still the shared /tmp, which must not be deleted.
    if (path_ != "/tmp") std::filesystem::remove_all(path_, ignored);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_ = "/tmp";
};

const std::string& RunMarkFolder() {
  // Made on the first call and removed at normal process exit, so all runs of one test process
  // share it.
  static const MarkFolder folder;
  return folder.path();
}

}  // namespace

void ForgetRunMarks(const std::string& device) {
  for (TRunMark mark : {TRunMark::Downloading, TRunMark::Started}) {
    unlink(RunMarkerPath(RunMarkFolder(), unsigned(getuid()), device, mark).c_str());
  }
}

ProgramResult RunProgram(const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         int timeoutSeconds, bool closeStdout) {
  return RunProgramWith(arguments, {environment, timeoutSeconds, closeStdout});
}

ProgramResult RunProgramWith(const std::vector<std::string>& arguments, const RunOptions& options) {
  const auto& environment = options.environment;
  ProgramResult result;
  std::vector<std::string> env;
  for (char** e = environ; *e != nullptr; ++e) {
    bool replaced = false;
    for (const auto& [name, value] : environment) {
      // The "=" is part of the comparison, so replacing PATH leaves a variable such as PATH_INFO
      // alone.
      if (std::strncmp(*e, (name + "=").c_str(), name.size() + 1) == 0) replaced = true;
    }
    if (!replaced) env.emplace_back(*e);
  }
  for (const auto& [name, value] : environment) env.push_back(name + "=" + value);
  bool folderNamed = false;
  for (const auto& [name, value] : environment) folderNamed = folderNamed || name == "XDG_RUNTIME_DIR";
  if (!folderNamed) {
    std::erase_if(env, [](const std::string& e) { return e.rfind("XDG_RUNTIME_DIR=", 0) == 0; });
    env.push_back("XDG_RUNTIME_DIR=" + RunMarkFolder());
  }

  std::vector<char*> argv;
  for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // These pointers lead into the strings of env, so env must not change from here until the spawn.
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  int outPipe[2], errPipe[2], progressPipe[2] = {-1, -1}, inPipe[2] = {-1, -1};
  // O_CLOEXEC keeps the pipe ends out of the child except for the copies dup2 makes. A child that
  // held the write end of its own input would never see that input end.
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0) return result;
  if (options.progressPipe && pipe2(progressPipe, O_CLOEXEC) != 0) return result;
  if (!options.input.empty() && pipe2(inPipe, O_CLOEXEC) != 0) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (options.input.empty()) {
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  } else {
    posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
  }
  if (options.progressPipe) posix_spawn_file_actions_adddup2(&actions, progressPipe[1], 3);
  if (options.closeStdout) {
    posix_spawn_file_actions_addclose(&actions, 1);
  } else {
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
  }
  posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
  pid_t pid = -1;
  int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  // The child has its own copies by now. If the write ends stayed open here, the reads below would
  // never report end of file and each run would last until the deadline.
  for (int fd : {outPipe[1], errPipe[1], progressPipe[1], inPipe[0]}) {
    if (fd >= 0) close(fd);
  }
  if (spawned != 0) {
    for (int fd : {outPipe[0], errPipe[0], progressPipe[0], inPipe[1]}) {
      if (fd >= 0) close(fd);
    }
    return result;
  }

  // The input goes as the program takes it; the pipe is closed once all of it went.
  int inputFd = inPipe[1];
  // A program that ends before it took all of its input must not end the test with it.
  if (inputFd >= 0) signal(SIGPIPE, SIG_IGN);
  size_t inputSent = 0;
  // With a blocking write, a child that is itself stuck on full output would hang both sides, as
  // nothing would drain it.
  if (inputFd >= 0) fcntl(inputFd, F_SETFL, fcntl(inputFd, F_GETFL) | O_NONBLOCK);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  pollfd fds[3] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}, {progressPipe[0], POLLIN, 0}};
  std::string* sinks[3] = {&result.out, &result.err, &result.progress};
  int open = progressPipe[0] >= 0 ? 3 : 2;
  while (open > 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      break;
    }
    if (inputFd >= 0) {
      const ssize_t n = write(inputFd, options.input.data() + inputSent, options.input.size() - inputSent);
      if (n > 0) inputSent += size_t(n);
      if (inputSent == options.input.size() || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        close(inputFd);
        inputFd = -1;
      }
    }
    // The input pipe is not among the polled descriptors, so while input is left the wait is
    // short, to try the write again soon. Entries with a negative descriptor are skipped by poll.
    if (poll(fds, 3, inputFd >= 0 ? 10 : 100) <= 0) continue;
    for (int i = 0; i < 3; ++i) {
      // POLLHUP can come with data still in the pipe, so the sink is closed only once read returns
      // 0 or fails.
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        sinks[i]->append(buffer, size_t(n));
      } else if (n == 0 || errno != EINTR) {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  for (auto& f : fds) {
    if (f.fd >= 0) close(f.fd);
  }
  if (inputFd >= 0) close(inputFd);
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  // An exit with code 3 gives status 3 and signal 0; a child killed at the deadline gives status
  // -1 and signal SIGKILL.
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  return result;
}

}  // namespace pavo::testing
