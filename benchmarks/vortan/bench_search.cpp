// The searches of the views over the whole 64 KB image: a 4-byte pattern that is not there
// and a part of an instruction that is not there (both go once round), each well under 5 ms.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "benchmarks/vortan/WorkbenchSetup.h"
#include "vortan/views/CodeSearch.h"

using bench::session;

namespace {

void BM_SearchFourBytesRoundTheImage(benchmark::State& state) {
  bench::FillCodeMemoryWithSteps(1, 0);  // 00 01 02 ...: every byte, no pattern below
  constexpr std::array<uint8_t, 4> kPattern{0x10, 0x12, 0x14, 0x16};
  for (auto _ : state) benchmark::DoNotOptimize(vortan::FindBytes(session.code, kPattern, 0x0000, false));
}
BENCHMARK(BM_SearchFourBytesRoundTheImage)->Unit(benchmark::kMillisecond);

void BM_SearchInstructionRoundTheImage(benchmark::State& state) {
  bench::FillCodeMemoryWithNoise();
  session.optionSymbols = true;
  for (auto _ : state) benchmark::DoNotOptimize(vortan::FindInstruction(session, "MOVX @R9", 0x0000, false));
}
BENCHMARK(BM_SearchInstructionRoundTheImage)->Unit(benchmark::kMillisecond);

void BM_SearchInstructionBackward(benchmark::State& state) {
  bench::FillCodeMemoryWithNoise();
  for (auto _ : state) benchmark::DoNotOptimize(vortan::FindInstruction(session, "LCALL 0A00H", 0x8000, true));
}
BENCHMARK(BM_SearchInstructionBackward)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
