// Loading a 64 KB HEX file and saving 0000-FFFF as HEX, without the file system's own
// time: the file's bytes come from memory and the saved text goes to memory. A load should
// never be felt: each well under 5 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "benchmarks/vortan/WorkbenchSetup.h"
#include "vortan/objfile/LoadImage.h"
#include "vortan/objfile/ObjectFileWriters.h"

using bench::session;

namespace {

void BM_LoadHex64K(benchmark::State& state) {
  bench::FillCodeMemoryWithSteps(13, 7);
  std::string text;
  vortan::WriteHexFile(text, session.code, 0x0000, 0xFFFF);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  for (auto _ : state) {
    vortan::MemoryByteSource source(bytes);
    vortan::LoadOutcome outcome =
        vortan::LoadImage(session.code, source, {vortan::FileFormat::kHex, bytes.size(), 0, true, "64k.hex"});
    benchmark::DoNotOptimize(outcome);
    if (outcome.byteTotal != 65536) state.SkipWithError("not all bytes loaded");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_LoadHex64K)->Unit(benchmark::kMillisecond);

void BM_SaveHex64K(benchmark::State& state) {
  bench::FillCodeMemoryWithSteps(13, 7);
  for (auto _ : state) {
    std::string text;
    vortan::WriteHexFile(text, session.code, 0x0000, 0xFFFF);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_SaveHex64K)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
