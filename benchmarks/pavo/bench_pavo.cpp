// Acknowledged blocks through a pseudo-terminal: pavo's full exchange (time-outs, the look
// at the block while it goes over the line, one-byte answer) against a bare loop of the
// same writes and reads, both against a far end that answers once a real line would let it;
// the check of a HEX file for a full 64 KB image; and the wire figures of downloading
// that image into a simulated loader, record by record and with -fast.
#include <benchmark/benchmark.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "Fakes.h"
#include "LineTime.h"
#include "PtyBoard.h"
#include "PtyPair.h"
#include "pavo/HexText.h"
#include "pavo/Pavoprotocol.h"
#include "pavo/Protocol.h"
#include "pavo/platform/PosixSerialLink.h"

namespace {

using pavo::testing::PtyPair;

constexpr int kRecordBytes = 16;
constexpr int kBlockLength = kRecordBytes + 2;

// The far end: answers 0x55 after every block of kBlockLength bytes, once the block would
// have come over a real line at the port's rate (pavo takes no sooner answer).
class Acknowledger {
 public:
  explicit Acknowledger(int master) : master_(master), thread_([this] { Run(); }) {}
  ~Acknowledger() {
    stop_ = true;
    thread_.join();
  }

 private:
  void Run() {
    int received = 0;
    pavo::testing::LineTime line;
    while (!stop_) {
      pollfd pfd {master_, POLLIN, 0};
      if (poll(&pfd, 1, 5) <= 0) continue;
      uint8_t buffer[256];
      ssize_t n = read(master_, buffer, sizeof buffer);
      const auto readAt = std::chrono::steady_clock::now();
      const uint32_t rate = pavo::testing::LineRate(master_);
      for (ssize_t i = 0; i < n; ++i) {
        const auto in = line.Arrive(readAt, rate);
        if (++received == kBlockLength) {
          received = 0;
          pavo::testing::WaitUntil(in);
          const uint8_t ack = 0x55;
          pavo::testing::WriteAllTo(master_, &ack, 1);
        }
      }
    }
  }
  int master_;
  std::atomic<bool> stop_ {false};
  std::thread thread_;
};

void BM_ProtocolBlockExchange(benchmark::State& state) {
  PtyPair pty;
  Acknowledger far(pty.master());
  pavo::PosixSerialLink link;
  pavo::testing::RecordingConsole console;
  pavo::testing::FakeClock clock;
  pavo::TProtocol protocol(link, console, clock);
  protocol.SetPortName(pty.slavePath());
  protocol.Open();
  pavo::TLineSettings line;
  line.BaudRate = 115200;
  protocol.Configure(line);
  protocol.SetConnected(true);
  pavo::TBslBlocks blocks;
  protocol.ResetBlocks(blocks);
  blocks.header[4] = kBlockLength;
  blocks.data[0] = 0x01;
  for (int i = 1; i <= kRecordBytes; ++i) blocks.data[size_t(i)] = uint8_t(i);
  protocol.SetDataChecksum(blocks);
  for (auto _ : state) {
    if (protocol.SendBlock(blocks, pavo::bkData) != 0x55) state.SkipWithError("no acknowledge");
  }
  state.counters["blocks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ProtocolBlockExchange)->UseRealTime();

void BM_BareBlockExchange(benchmark::State& state) {
  PtyPair pty;
  Acknowledger far(pty.master());
  pavo::PosixSerialLink link;
  link.Open(pty.slavePath());
  pavo::SerialLineSetup setup;
  setup.baudRate = 115200;
  link.Apply(setup);
  uint8_t block[kBlockLength] = {0x01};
  for (auto _ : state) {
    if (write(link.Fd(), block, sizeof block) != kBlockLength) state.SkipWithError("write");
    pollfd pfd {link.Fd(), POLLIN, 0};
    uint8_t answer = 0;
    if (poll(&pfd, 1, 1000) != 1 || read(link.Fd(), &answer, 1) != 1) state.SkipWithError("no acknowledge");
  }
  state.counters["blocks/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BareBlockExchange)->UseRealTime();

std::string FullImageHexText() {
  std::string text;
  char line[64];
  for (unsigned address = 0; address < 0x10000; address += kRecordBytes) {
    unsigned sum = kRecordBytes + (address >> 8) + (address & 0xFF);
    int at = std::snprintf(line, sizeof line, ":%02X%04X00", kRecordBytes, address);
    for (int i = 0; i < kRecordBytes; ++i) {
      unsigned byte = (address + unsigned(i)) * 7 & 0xFF;
      sum += byte;
      at += std::snprintf(line + at, sizeof line - size_t(at), "%02X", byte);
    }
    std::snprintf(line + at, sizeof line - size_t(at), "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    text += line;
  }
  return text + ":00000001FF\r\n";
}

void BM_CheckHexFileOf64K(benchmark::State& state) {
  const std::string text = FullImageHexText();
  for (auto _ : state) {
    pavo::THexScan scan = pavo::ScanHexText(text);
    if (!scan.ok || scan.dataBytes != 65536) state.SkipWithError("scan failed");
    benchmark::DoNotOptimize(scan);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_CheckHexFileOf64K);

// The rate and the time a USB serial adapter takes for one answer (one USB frame) on which
// the modelled download time rests.
constexpr uint32_t kModelRate = 115200;
constexpr double kModelAnswerMs = 1.0;

// Wire figures, counted by the simulated loader at the far end of a pseudo-terminal: the
// bytes of the Mode 0 transfers and the blocks it acknowledged, the start command
// included. The modelled time puts every byte both ways on the wire at 115,200 baud and
// adds 1 ms per answer plus pavo's wait of two characters for a second answer byte.
void BM_WireOf64KImage(benchmark::State& state) {
  const bool fast = state.range(0) != 0;
  const std::string text = FullImageHexText();
  size_t mode0Bytes = 0;
  size_t blocks = 0;
  for (auto _ : state) {
    pavo::testing::PtyBoard board;
    pavo::PosixSerialLink link;
    pavo::testing::RecordingConsole console;
    pavo::testing::FakeClock clock;
    pavo::testing::FakeFiles files;
    pavo::TProtocol protocol(link, console, clock);
    pavo::TPavoProtocol loader(&protocol, files, console, clock);
    protocol.SetPortName(board.device());
    protocol.Open();
    pavo::TLineSettings line;
    line.BaudRate = kModelRate;
    protocol.Configure(line);
    protocol.SetTimeouts(0, 2, 100, 0, 0);
    if (!protocol.Synchronize()) state.SkipWithError("no synchronisation");
    const int status =
        loader.DownloadHexText(text, fast ? pavo::TTransferMode::Fast : pavo::TTransferMode::PerRecord);
    board.Stop();
    if (status != 0 || !board.model().faults().empty() || board.model().bytesLoaded() != 65536) {
      state.SkipWithError("the image did not load whole");
    }
    const auto& log = board.model().blockLog();
    blocks = log.size();
    mode0Bytes = 0;
    for (size_t i = 0; i + 1 < log.size(); ++i) mode0Bytes += log[i].size();  // the last is the start
  }
  const size_t wireBytes = mode0Bytes + pavo::kHeaderBlockSize + blocks;  // start header, answers
  const double modelledS = double(wireBytes) * pavo::kBitsPerByte / kModelRate +
                           double(blocks) * (kModelAnswerMs / 1000 + pavo::WireTimeUs(2, kModelRate) / 1e6);
  state.counters["mode0_bytes"] = double(mode0Bytes);
  state.counters["acked_blocks"] = double(blocks);
  state.counters["modelled_s_at_115200"] = modelledS;
}
BENCHMARK(BM_WireOf64KImage)->ArgName("fast")->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
