#pragma once
// A program the workbench runs beside itself (the loader pavo): started from an argument
// vector without a shell, its standard streams on pipes of ours that are read and written
// without blocking, and never left behind running or as a zombie.
#include <sys/types.h>

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vortan {

struct ChildStart {
  std::string path;                      // the program file
  std::vector<std::string> arguments{};  // argv, the program's name first
  std::vector<std::string> environment{};  // NAME=VALUE entries that replace or add to ours
  bool inputPipe = false;                // standard input from a pipe of ours, else /dev/null
  int extraOutputs = 0;                  // further pipes the child writes: its descriptors 3, 4, ...
  std::vector<int> passedFiles{};        // our descriptors the child gets after those
};

class ChildProcess {
 public:
  // Starts the program. Nothing, with the reason in `error`, when it cannot run.
  static std::unique_ptr<ChildProcess> Start(const ChildStart& start, std::string& error);
  // A child still running is killed and reaped.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // Our ends of the pipes, all non-blocking; -1 for one that is not there or was closed.
  int Input() const { return input_; }
  int Output() const { return output_; }
  int Errors() const { return errors_; }
  int ExtraOutput(size_t index) const { return index < extra_.size() ? extra_[index] : -1; }
  // The child sees the end of its standard input.
  void CloseInput();

  void Signal(int signal);
  // The exit status once the child has ended (128 + n when signal n ended it); nothing while
  // it runs. Never blocks.
  std::optional<int> Status();

 private:
  ChildProcess() = default;
  pid_t pid_ = -1;
  std::optional<int> status_;
  int input_ = -1, output_ = -1, errors_ = -1;
  std::vector<int> extra_;
};

// What a non-blocking read of a pipe came to.
enum class PipeRead { kData, kNothing, kEnd };
// Appends what the pipe holds now to `into`; kEnd once the writer has closed it (or on an error).
PipeRead ReadPipe(int fd, std::string& into);
// Writes what the pipe takes now; the bytes written, or nothing when the reader has gone.
std::optional<size_t> WritePipe(int fd, std::string_view bytes);
// Waits at most `timeoutMs` until one of `fds` (-1 entries are left out) can be read or has
// closed.
void WaitForInput(std::span<const int> fds, int timeoutMs);

// A file without a name in any directory, holding `contents`, for a child to read through
// the path /proc/self/fd/N: it is gone with the last descriptor, however the program ends.
// -1, with the reason in `error`, when none can be made.
int AnonymousFile(const char* name, std::string_view contents, std::string& error);

// The directory of the running program ("" when the system does not say).
std::string OwnProgramDirectory();
// The executable file `name` in a directory of `searchPath` (a PATH value), or "".
std::string FindProgramOnPath(const std::string& name, const char* searchPath);
// True for a regular file this process may execute.
bool IsExecutableFile(const std::string& path);

}  // namespace vortan
