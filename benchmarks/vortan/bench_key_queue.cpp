// Keys typed ahead against the real program on a pseudo-terminal of 80 x 25: how long a queue
// of keys takes to be worked off when every key of it raises a message.
//   * 10,000 queued Ctrl-Z in the main menu, each taking back one typed byte with its
//     "Undo: 1 byte at ..." message, then Esc: the goal is under 1 s to the program's end.
//   * 1,000,000 queued invalid keys in the main menu, each an "Invalid Input", then Esc:
//     the goal is the program's end within 2 s of the Esc.
// A message holds its time only while no key is waiting, so either queue goes at the speed
// of the key handling itself.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// The workbench on a pseudo-terminal of its own; a thread reads everything it writes, so that
// it never waits for its terminal.
class PtyWorkbench {
 public:
  PtyWorkbench() {
    char stateHome[] = "/tmp/vortan-bench-XXXXXX";
    if (mkdtemp(stateHome) == nullptr) throw std::runtime_error("no temporary directory");
    stateHome_ = stateHome;
    winsize size = {25, 80, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ < 0) throw std::runtime_error("no pseudo-terminal");
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      setenv("LANG", "C.UTF-8", 1);
      setenv("XDG_STATE_HOME", stateHome, 1);
      unsetenv("ESCDELAY");
      execl(VORTAN_PROGRAM, VORTAN_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }
    reader_ = std::thread([this] { Read(); });
  }
  ~PtyWorkbench() {
    if (!ended_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    stop_ = true;
    reader_.join();
    close(master_);
    std::string remove = "rm -rf '" + stateHome_ + "'";
    (void)!std::system(remove.c_str());
  }
  PtyWorkbench(const PtyWorkbench&) = delete;
  PtyWorkbench& operator=(const PtyWorkbench&) = delete;

  // Waits until the program has written `text` since the last call that found one.
  void WaitFor(const std::string& text) {
    const Clock::time_point deadline = Clock::now() + 30s;
    while (Clock::now() < deadline) {
      {
        std::lock_guard<std::mutex> lock(mutex_);
        const size_t at = output_.find(text, searchFrom_);
        if (at != std::string::npos) {
          searchFrom_ = at + text.size();
          return;
        }
      }
      std::this_thread::sleep_for(2ms);
    }
    throw std::runtime_error("the program never showed \"" + text + "\"");
  }
  // Waits until the program has written nothing for a while: it waits for keys. (The
  // terminal gets only the cells that change, so a text is not always found whole.)
  void Settle() {
    size_t before = SIZE_MAX;
    for (;;) {
      std::this_thread::sleep_for(200ms);
      std::lock_guard<std::mutex> lock(mutex_);
      if (received_ == before) return;
      before = received_;
    }
  }
  void Send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = write(master_, bytes.data() + sent, bytes.size() - sent);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) throw std::runtime_error("the terminal refused the keys");
      sent += static_cast<size_t>(n);
    }
  }
  // Waits for the program's end; its exit status.
  int WaitForExit() {
    const Clock::time_point deadline = Clock::now() + 120s;
    int status = 0;
    while (Clock::now() < deadline) {
      if (waitpid(pid_, &status, WNOHANG) == pid_) {
        ended_ = true;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(1ms);
    }
    throw std::runtime_error("the program did not end");
  }
  // Past the title screen to the main menu.
  void ToMainMenu() {
    WaitFor("Press Key");
    Send(" ");
    Settle();
  }

 private:
  void Read() {
    char buffer[65536];
    while (!stop_) {
      pollfd watch = {master_, POLLIN, 0};
      if (poll(&watch, 1, 20) <= 0) continue;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) {
        if (n < 0 && errno == EINTR) continue;
        std::this_thread::sleep_for(5ms);  // the program has ended: nothing more comes
        continue;
      }
      std::lock_guard<std::mutex> lock(mutex_);
      received_ += static_cast<size_t>(n);
      output_.append(buffer, static_cast<size_t>(n));
      // Only the recent output is searched; older output is dropped (keeping the place).
      constexpr size_t kKept = 1 << 20;
      if (output_.size() > 2 * kKept) {
        const size_t drop = output_.size() - kKept;
        output_.erase(0, drop);
        searchFrom_ = searchFrom_ > drop ? searchFrom_ - drop : 0;
      }
    }
  }

  std::string stateHome_;
  int master_ = -1;
  pid_t pid_ = -1;
  bool ended_ = false;
  std::thread reader_;
  std::atomic<bool> stop_{false};
  std::mutex mutex_;
  std::string output_;
  size_t searchFrom_ = 0;
  size_t received_ = 0;
};

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// 10,000 bytes typed into the hex dump view (two digits each: one step of the journal each),
// then 10,000 Ctrl-Z and Esc queued in the main menu at once; timed from the first Ctrl-Z to
// the program's end (all taken back, so Esc asks nothing).
void BM_QueuedUndoKeys(benchmark::State& state) {
  const int steps = static_cast<int>(state.range(0));
  for (auto _ : state) {
    PtyWorkbench workbench;
    workbench.ToMainMenu();
    workbench.Send("\x1b[15~");  // F5
    workbench.Settle();
    workbench.Send("0000\r");
    workbench.Settle();
    std::string digits;
    for (int i = 0; i < steps; ++i) digits += (i % 2 == 0) ? "5A" : "A5";
    workbench.Send(digits);
    workbench.Send("\x1b");
    workbench.Settle();
    const Clock::time_point start = Clock::now();
    workbench.Send(std::string(static_cast<size_t>(steps), '\x1a') + "\x1b");
    const int status = workbench.WaitForExit();
    state.SetIterationTime(Seconds(Clock::now() - start));
    if (status != 0) state.SkipWithError("the program did not end with status 0: not every step was undone");
  }
  state.counters["keys"] = steps;
}
BENCHMARK(BM_QueuedUndoKeys)->Arg(10000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// 1,000,000 invalid keys queued in the main menu, then Esc; timed from the moment the Esc has
// been handed to the terminal (the keys before it queued) to the program's end, and, as
// "all_s", from the first of the keys.
void BM_EscAfterQueuedInvalidKeys(benchmark::State& state) {
  const auto count = static_cast<size_t>(state.range(0));
  for (auto _ : state) {
    PtyWorkbench workbench;
    workbench.ToMainMenu();
    const Clock::time_point first = Clock::now();
    workbench.Send(std::string(count, 'X'));
    workbench.Send("\x1b");
    const Clock::time_point esc = Clock::now();
    const int status = workbench.WaitForExit();
    const Clock::time_point end = Clock::now();
    state.SetIterationTime(Seconds(end - esc));
    state.counters["all_s"] = Seconds(end - first);
    if (status != 0) state.SkipWithError("the program did not end with status 0");
  }
  state.counters["keys"] = static_cast<double>(count);
}
BENCHMARK(BM_EscAfterQueuedInvalidKeys)->Arg(1000000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
