// The traced view's retrace: after every change (an assembled instruction, a name, a mark)
// the view traces the whole 64 KB again and builds its lines. Goal: trace and lines of a
// 64 KB image together under 5 ms, so that no key waits for them; a page of lines made into
// text is a small part of that.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "benchmarks/vortan/WorkbenchSetup.h"
#include "vortan/browse/TracedImage.h"
#include "vortan/browse/TracedLines.h"

using bench::session;

namespace {

// Pseudo-random bytes, every block loaded: the tracer meets every opcode and many paths.
void BM_TraceAfterAnEdit(benchmark::State& state) {
  bench::FillCodeMemoryWithNoise();
  uint8_t value = 0;
  for (auto _ : state) {
    session.code.Store(0x1234, std::vector<uint8_t>{value++});
    const std::unique_ptr<vortan::TracedImage> traced = vortan::TraceCodeMemory(session.code, {});
    vortan::TracedLines lines(*traced, session.notes.Control(), session.ShownNames());
    benchmark::DoNotOptimize(lines.Count());
  }
}
BENCHMARK(BM_TraceAfterAnEdit)->Unit(benchmark::kMillisecond);

// The lines alone, from a trace done once.
void BM_BuildTracedLines(benchmark::State& state) {
  bench::FillCodeMemoryWithNoise();
  const std::unique_ptr<vortan::TracedImage> traced = vortan::TraceCodeMemory(session.code, {});
  for (auto _ : state) {
    vortan::TracedLines lines(*traced, session.notes.Control(), session.ShownNames());
    benchmark::DoNotOptimize(lines.Count());
  }
}
BENCHMARK(BM_BuildTracedLines)->Unit(benchmark::kMillisecond);

// The text of a page of 41 rows (a 50-row screen).
void BM_TextOfAPage(benchmark::State& state) {
  bench::FillCodeMemoryWithNoise();
  const std::unique_ptr<vortan::TracedImage> traced = vortan::TraceCodeMemory(session.code, {});
  const vortan::TracedLines lines(*traced, session.notes.Control(), session.ShownNames());
  for (auto _ : state) {
    for (int row = 0; row < 41; ++row) benchmark::DoNotOptimize(lines.Text(lines.Count() / 2 + row));
  }
}
BENCHMARK(BM_TextOfAPage)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
