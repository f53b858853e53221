// The edit-download-see cycle of the workbench for a 16 KB image at 115200 baud: one byte
// changed, the image written as the download hands it over (Ctrl-L), the real pavo run with
// the workbench's command line against a simulated loader on a pseudo-terminal, until the
// started program's first output comes back through pavo's monitor. The simulated loader
// answers no sooner than the bytes answered would have crossed a real line at that rate, so
// the time measured holds the wire time; the figure a real line needs on its own is given
// beside it (10 bits a byte, both ways).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "PtyBoard.h"
#include "vortan/core/CodeMemory.h"
#include "vortan/download/DownloadImage.h"
#include "vortan/download/PavoRun.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr uint32_t kImageBytes = 16 * 1024;
constexpr uint32_t kBaud = 115200;
constexpr char kBanner[] = "READY\r\n";

// pavo's marks of a port go to a folder of the benchmark's own.
void UseOwnRuntimeFolder() {
  static const std::string folder = [] {
    std::string path = (std::filesystem::temp_directory_path() / "bench_download_XXXXXX").string();
    return std::string(::mkdtemp(path.data()) != nullptr ? path : std::filesystem::temp_directory_path().string());
  }();
  ::setenv("XDG_RUNTIME_DIR", folder.c_str(), 1);
}

// The bytes that crossed the line: what pavo sent and one answer byte per block and sync byte
// answered, and the banner.
uint64_t LineBytes(const pavo::testing::BoardModel& model) {
  uint64_t bytes = static_cast<uint64_t>(model.syncBytes()) + 1 + sizeof kBanner - 1;
  for (const auto& block : model.blockLog()) bytes += block.size() + 1;
  return bytes;
}

void BM_EditDownloadSeeCycle16K(benchmark::State& state) {
  UseOwnRuntimeFolder();
  vortan::CodeMemory code;
  code.Allocate();
  for (uint32_t address = 0; address < kImageBytes; ++address) {
    code.StoreByte(static_cast<uint16_t>(address), static_cast<uint8_t>(address * 7 + 1) | 1);
  }
  double wireSeconds = 0;
  uint8_t edit = 0;
  for (auto _ : state) {
    pavo::testing::BoardBehaviour behaviour;
    behaviour.banner = kBanner;
    pavo::testing::PtyBoard board(behaviour);
    vortan::DownloadSettings settings;
    settings.port = board.device();
    settings.baudRate = kBaud;
    settings.monitor = true;

    const Clock::time_point start = Clock::now();
    code.StoreByte(0x1234, static_cast<uint8_t>(++edit | 1));
    const vortan::DownloadImage image = vortan::BuildDownloadImage(code);
    std::string error;
    std::unique_ptr<vortan::PavoRun> run = vortan::PavoRun::Start(PAVO_PROGRAM, settings, image.hexText, error);
    if (!run) {
      state.SkipWithError(("pavo does not run: " + error).c_str());
      return;
    }
    std::string seen;
    while (seen.find(kBanner) == std::string::npos && !run->Status()) {
      run->Wait(5, -1);
      run->TakeProgress();
      seen += run->TakeOutput();
    }
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    run->CloseInput();
    while (!run->Status()) run->Wait(5, -1);
    board.Stop();
    if (seen.find(kBanner) == std::string::npos || board.model().bytesLoaded() != static_cast<int>(kImageBytes) ||
        board.model().memory()[0x1234] != code.Byte(0x1234)) {
      state.SkipWithError(("no start with the image: " + run->ErrorText()).c_str());
      return;
    }
    state.SetIterationTime(seconds);
    wireSeconds = static_cast<double>(LineBytes(board.model())) * 10.0 / kBaud;
  }
  state.counters["wire_s"] = wireSeconds;
  state.counters["goal_s"] = 3.0;
}
BENCHMARK(BM_EditDownloadSeeCycle16K)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
