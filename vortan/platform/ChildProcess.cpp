/*
 * Runs another program with its streams on pipes and offers helpers for pipe traffic, files in
 * memory and finding programs. Start makes the pipes, moves the child's ends to high descriptor
 * numbers, spawns, and returns an object that owns our ends and the process id. ReadPipe,
 * WritePipe and WaitForInput work on the descriptors that object hands out. Status reaps the child
 * once and remembers the result, which Signal and the destructor rely on.
 */
#include "vortan/platform/ChildProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>

extern char** environ;

namespace vortan {

namespace {

// The -1 makes a second call do nothing, so a number the system has since given out again is not
// closed by mistake.
void CloseIfOpen(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

// Both ends close on exec; ours does not block.
bool MakePipe(int& ours, int& theirs, bool theyWrite) {
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  ours = theyWrite ? ends[0] : ends[1];
  theirs = theyWrite ? ends[1] : ends[0];
  ::fcntl(ours, F_SETFL, ::fcntl(ours, F_GETFL) | O_NONBLOCK);
  return true;
}

std::string_view NameOf(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// Our environment with the entries of `changes` in place of those of the same name.
std::vector<std::string> MergedEnvironment(const std::vector<std::string>& changes) {
  std::vector<std::string> merged;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    const std::string_view name = NameOf(*entry);
    // Names are compared up to the equals sign: a change PATH=/x drops our PATH=/bin but keeps
    // PATHS=1. An old entry left in front could be the one getenv finds.
    const bool replaced = std::any_of(changes.begin(), changes.end(),
                                      [&](const std::string& change) { return NameOf(change) == name; });
    if (!replaced) merged.emplace_back(*entry);
  }
  merged.insert(merged.end(), changes.begin(), changes.end());
  return merged;
}

// The pointers lead into the strings themselves, so `texts` must outlive the list and stay
// unchanged until the spawn is done. The null at the end is what argv and envp require.
std::vector<char*> PointerList(std::vector<std::string>& texts) {
  std::vector<char*> pointers;
  for (std::string& text : texts) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  // An end by signal 9 gives 137, as shells report it.
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return 1;
}

// The child's ends, collected so that every one is closed on every way out of Start.
struct ChildEnds {
  std::vector<int> fds;  // index: the child's descriptor
  ~ChildEnds() {
    for (int& fd : fds) CloseIfOpen(fd);
  }
};

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::Start(const ChildStart& start, std::string& error) {
  // Owned from the start, so that an early return closes our pipe ends through the destructor;
  // pid_ is still -1 then and nothing is killed or waited for.
  std::unique_ptr<ChildProcess> child(new ChildProcess);
  // With two extra outputs and one passed file count is 6: pipes at 3 and 4, the file at 5.
  const size_t count = 3 + static_cast<size_t>(start.extraOutputs) + start.passedFiles.size();
  ChildEnds ends{std::vector<int>(count, -1)};
  bool piped = (!start.inputPipe || MakePipe(child->input_, ends.fds[0], false)) &&
               MakePipe(child->output_, ends.fds[1], true) && MakePipe(child->errors_, ends.fds[2], true);
  child->extra_.assign(static_cast<size_t>(start.extraOutputs), -1);
  for (size_t i = 0; piped && i < child->extra_.size(); ++i) piped = MakePipe(child->extra_[i], ends.fds[3 + i], true);
  for (size_t i = 0; piped && i < start.passedFiles.size(); ++i) {
    // A duplicate, so that ChildEnds closes the copy and the caller keeps its own descriptor.
    ends.fds[3 + child->extra_.size() + i] = ::fcntl(start.passedFiles[i], F_DUPFD_CLOEXEC, 0);
    piped = ends.fds[3 + child->extra_.size() + i] >= 0;
  }
  // Every end above the numbers the child gets, so that placing one never overwrites another.
  for (size_t i = 0; piped && i < count; ++i) {
    // Only index 0 can be empty here, when no input pipe was asked for.
    if (ends.fds[i] < 0) continue;
    // With count 5 an end sitting at 1 moves to 5 or higher. The high numbers close at exec, while
    // the copies dup2 places do not carry that flag and stay open in the child.
    const int moved = ::fcntl(ends.fds[i], F_DUPFD_CLOEXEC, static_cast<int>(count));
    CloseIfOpen(ends.fds[i]);
    ends.fds[i] = moved;
    piped = moved >= 0;
  }
  if (!piped) {
    error = std::strerror(errno);
    return nullptr;
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!start.inputPipe) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  for (size_t i = 0; i < count; ++i) {
    if (ends.fds[i] >= 0) posix_spawn_file_actions_adddup2(&actions, ends.fds[i], static_cast<int>(i));
  }
  // The child starts with every signal at its default action and none blocked: what the
  // workbench ignores (a closed pipe, the file size limit) or catches is its own business.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setsigmask(&attributes, &none);
  // Without these flags posix_spawn ignores the two signal sets.
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<std::string> arguments = start.arguments;
  std::vector<std::string> environment = MergedEnvironment(start.environment);
  std::vector<char*> argv = PointerList(arguments);
  std::vector<char*> envp = PointerList(environment);
  // posix_spawn returns the error number rather than reporting it through errno.
  const int failure = posix_spawn(&child->pid_, start.path.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  if (failure != 0) {
    // The pid is unspecified after a failed spawn; -1 keeps the destructor away from a process
    // that is not ours.
    child->pid_ = -1;
    error = std::strerror(failure);
    return nullptr;
  }
  return child;
}

ChildProcess::~ChildProcess() {
  // Status comes first: a child that has already ended is reaped there and gets no signal.
  // Otherwise the blocking wait after SIGKILL collects it, so no zombie stays.
  if (pid_ > 0 && !Status()) {
    ::kill(pid_, SIGKILL);
    int waitStatus = 0;
    while (::waitpid(pid_, &waitStatus, 0) < 0 && errno == EINTR) {
    }
  }
  CloseIfOpen(input_);
  CloseIfOpen(output_);
  CloseIfOpen(errors_);
  for (int& fd : extra_) CloseIfOpen(fd);
}

void ChildProcess::CloseInput() { CloseIfOpen(input_); }

void ChildProcess::Signal(int signal) {
  // Once status_ is set the child has been reaped and its number may belong to another process.
  if (pid_ > 0 && !status_) ::kill(pid_, signal);
}

std::optional<int> ChildProcess::Status() {
  if (status_ || pid_ <= 0) return status_;
  int waitStatus = 0;
  pid_t done;
  do {
    done = ::waitpid(pid_, &waitStatus, WNOHANG);
  } while (done < 0 && errno == EINTR);
  // waitpid gives 0 while the child runs, which leaves status_ empty. The result is kept because a
  // child can be reaped only once.
  if (done == pid_) status_ = StatusOf(waitStatus);
  return status_;
}

// Reads until the pipe is empty, so `fd` must be non-blocking; otherwise read would wait for more
// data.
PipeRead ReadPipe(int fd, std::string& into) {
  if (fd < 0) return PipeRead::kEnd;
  bool got = false;
  char block[4096];
  for (;;) {
    const ssize_t n = ::read(fd, block, sizeof block);
    if (n > 0) {
      into.append(block, static_cast<size_t>(n));
      got = true;
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return got ? PipeRead::kData : PipeRead::kNothing;
    // The end: what came before it is handed over first, the end on the next call.
    return got ? PipeRead::kData : PipeRead::kEnd;
  }
}

// A full pipe ends the loop early: when 60 of 100 bytes fit, 60 is returned and the caller still
// has to send the rest. A result of 0 means no room now, or nothing to write, and not a reader
// that has gone.
std::optional<size_t> WritePipe(int fd, std::string_view bytes) {
  if (fd < 0) return std::nullopt;
  size_t written = 0;
  while (written < bytes.size()) {
    // The workbench ignores SIGPIPE, so a reader that has gone is the error EPIPE.
    const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
    if (n > 0) {
      written += static_cast<size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      break;
    } else {
      return std::nullopt;
    }
  }
  return written;
}

void WaitForInput(std::span<const int> fds, int timeoutMs) {
  std::vector<pollfd> watched;
  for (int fd : fds) {
    // POLLIN is enough, since poll reports a hang-up unasked.
    if (fd >= 0) watched.push_back({fd, POLLIN, 0});
  }
  while (::poll(watched.data(), watched.size(), timeoutMs) < 0 && errno == EINTR) {
  }
}

int AnonymousFile(const char* name, std::string_view contents, std::string& error) {
  const int fd = ::memfd_create(name, MFD_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return -1;
  }
  size_t written = 0;
  while (written < contents.size()) {
    const ssize_t n = ::write(fd, contents.data() + written, contents.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = std::strerror(errno);
      ::close(fd);
      return -1;
    }
    written += static_cast<size_t>(n);
  }
  // The offset now stands at the end. Opening /proc/self/fd/N starts at 0, but reading this
  // descriptor or a duplicate of it would find nothing.
  return fd;
}

std::string OwnProgramDirectory() {
  std::vector<char> path(4096);
  // readlink adds no terminating zero, so the text is built from the returned length.
  const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size() - 1);
  if (length <= 0) return {};
  const std::string program(path.data(), static_cast<size_t>(length));
  const size_t slash = program.rfind('/');
  // /usr/bin/tool gives /usr/bin, and /tool gives / rather than an empty text.
  return slash == std::string::npos ? std::string() : program.substr(0, slash == 0 ? 1 : slash);
}

bool IsExecutableFile(const std::string& path) {
  struct stat info {};
  // Directories can carry the execute bit too, so access alone would not do.
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Entries are tried from left to right and the first hit wins: /bin::/opt looks in /bin, the
// current directory and /opt.
std::string FindProgramOnPath(const std::string& name, const char* searchPath) {
  if (searchPath == nullptr) return {};
  std::string_view rest = searchPath;
  for (;;) {
    const size_t colon = rest.find(':');
    std::string directory(rest.substr(0, colon));
    // An empty entry is the current directory, as the shell takes it.
    if (directory.empty()) directory = ".";
    const std::string candidate = directory + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace vortan
