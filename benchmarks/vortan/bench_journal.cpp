// Undo and redo of a load (the whole image and its block flags, swapped back and forth):
// each should take well under a millisecond.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <span>
#include <vector>

#include "benchmarks/vortan/WorkbenchSetup.h"
#include "vortan/core/CodeMemory.h"

using bench::session;

namespace {

void BM_UndoAndRedoOfALoad(benchmark::State& state) {
  bench::FillCodeMemoryWithNoise();
  bench::LoadBytes(std::vector<uint8_t>(0x4000, 0x12));
  for (auto _ : state) {
    benchmark::DoNotOptimize(session.code.Undo());
    benchmark::DoNotOptimize(session.code.Redo());
  }
  state.counters["undo+redo/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_UndoAndRedoOfALoad)->Unit(benchmark::kMicrosecond);

// A typed byte: the step recorded, taken back and done again.
void BM_StoreUndoRedoOfAByte(benchmark::State& state) {
  bench::FillCodeMemoryWithNoise();
  uint16_t address = 0;
  for (auto _ : state) {
    const uint8_t value = static_cast<uint8_t>(session.code.Byte(address) ^ 0x5A);
    session.code.Store(address, std::span(&value, 1));
    benchmark::DoNotOptimize(session.code.Undo());
    benchmark::DoNotOptimize(session.code.Redo());
    address = static_cast<uint16_t>(address + 977);
  }
}
BENCHMARK(BM_StoreUndoRedoOfAByte)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
