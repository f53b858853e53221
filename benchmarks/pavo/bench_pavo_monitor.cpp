// The monitor's added latency per byte (goal: under 5 ms): a byte from the board through
// the monitor to its output, and a typed byte through the monitor to the board, each a
// round of its own on a pseudo-terminal and pipes, against the bare pseudo-terminal hop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <thread>

#include "PtyPair.h"
#include "pavo/MonitorText.h"
#include "pavo/platform/PosixMonitor.h"
#include "pavo/platform/PosixSerialLink.h"

namespace {

using pavo::testing::PtyPair;

// One byte from `from` arrives on `to` within a second.
bool Hop(int from, int to) {
  const char byte = 'A';
  if (write(from, &byte, 1) != 1) return false;
  pollfd pfd {to, POLLIN, 0};
  char got = 0;
  return poll(&pfd, 1, 1000) == 1 && read(to, &got, 1) == 1 && got == byte;
}

// The monitor between the pseudo-terminal's slave (the port) and two pipes, in a thread
// of its own; it ends when its input pipe is closed.
class MonitorBench {
 public:
  MonitorBench() {
    link_.Open(pty_.slavePath());
    pavo::SerialLineSetup setup;
    setup.baudRate = 115200;
    link_.Apply(setup);
    if (pipe(input_) != 0 || pipe(output_) != 0) return;
    thread_ = std::thread([this] {
      pavo::PosixMonitor monitor(link_, input_[0], output_[1], output_[1]);
      pavo::TMonitorOptions options;
      options.show = [](const uint8_t* bytes, size_t count) { return pavo::ShowBoardBytes(bytes, count, false); };
      monitor.Run(options);
    });
  }
  ~MonitorBench() {
    close(input_[1]);
    if (thread_.joinable()) thread_.join();
    for (int fd : {input_[0], output_[0], output_[1]}) close(fd);
  }
  int board() const { return pty_.master(); }
  int typed() const { return input_[1]; }
  int shown() const { return output_[0]; }

 private:
  PtyPair pty_;
  pavo::PosixSerialLink link_;
  int input_[2] = {-1, -1};
  int output_[2] = {-1, -1};
  std::thread thread_;
};

void BM_MonitorBoardToOutput(benchmark::State& state) {
  MonitorBench bench;
  for (auto _ : state) {
    if (!Hop(bench.board(), bench.shown())) state.SkipWithError("the byte was not shown");
  }
}
BENCHMARK(BM_MonitorBoardToOutput)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_MonitorTypedToBoard(benchmark::State& state) {
  MonitorBench bench;
  for (auto _ : state) {
    if (!Hop(bench.typed(), bench.board())) state.SkipWithError("the byte did not reach the board");
  }
}
BENCHMARK(BM_MonitorTypedToBoard)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The same hop without the monitor: the pseudo-terminal alone.
void BM_BarePtyHop(benchmark::State& state) {
  PtyPair pty;
  pavo::PosixSerialLink link;
  link.Open(pty.slavePath());
  pavo::SerialLineSetup setup;
  setup.baudRate = 115200;
  link.Apply(setup);
  for (auto _ : state) {
    if (!Hop(pty.master(), link.Fd())) state.SkipWithError("the byte did not come");
  }
}
BENCHMARK(BM_BarePtyHop)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
