// The work of the views in the screen model alone (no terminal): building the list of 2001
// instruction starts, drawing a disassembly page, and drawing a hex dump page, on 16 and on
// 41 work rows. Code memory holds a mix of 1-, 2- and 3-byte instructions.
#include <benchmark/benchmark.h>

#include "benchmarks/vortan/WorkbenchSetup.h"
#include "vortan/ui/Screen.h"
#include "vortan/core/Session.h"
#include "vortan/ui/ScreenLayout.h"
#include "vortan/views/DisassemblyView.h"
#include "vortan/views/HexDumpView.h"

using bench::session;

namespace {

void PrepareWorkbench(int rows) {
  session.Reset();
  bench::FillCodeMemoryWithSteps(37, 11);
  vortan::TheScreen().rows = rows;
  vortan::ComputeScreenLayout(vortan::kScreenColumns, rows);
}

void BM_BuildInstructionStarts(benchmark::State& state) {
  PrepareWorkbench(25);
  vortan::InstructionStartList starts{};
  uint16_t start = 0;
  for (auto _ : state) {
    vortan::BuildInstructionStarts(session.code, starts, 0, start);
    benchmark::DoNotOptimize(starts.data());
    start = static_cast<uint16_t>(start + 0x101);
  }
}
BENCHMARK(BM_BuildInstructionStarts);

// A new start address as F9 takes it: the list, then the page.
void BM_StartAndDrawCodePage(benchmark::State& state) {
  PrepareWorkbench(static_cast<int>(state.range(0)));
  vortan::CodeWindow window;
  window.workLines = vortan::ScreenLayout.workLines;
  uint16_t start = 0;
  for (auto _ : state) {
    vortan::StartCodeWindow(session.code, window, start);
    vortan::DrawCodePage(session, window);
    benchmark::ClobberMemory();
    start = static_cast<uint16_t>(start + 0x101);
  }
  state.counters["work_rows"] = window.workLines;
}
BENCHMARK(BM_StartAndDrawCodePage)->Arg(25)->Arg(50);

// What a scroll by one instruction draws.
void BM_DrawCodePage(benchmark::State& state) {
  PrepareWorkbench(static_cast<int>(state.range(0)));
  vortan::CodeWindow window;
  window.workLines = vortan::ScreenLayout.workLines;
  vortan::StartCodeWindow(session.code, window, 0);
  for (auto _ : state) {
    window.topLine = (window.topLine + 1) % 1000;
    vortan::DrawCodePage(session, window);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawCodePage)->Arg(25)->Arg(50);

void BM_DrawHexPage(benchmark::State& state) {
  PrepareWorkbench(static_cast<int>(state.range(0)));
  vortan::HexWindow window;
  window.pageBytes = 16 * vortan::ScreenLayout.workLines;
  for (auto _ : state) {
    window.topAddress = (window.topAddress + 16) % window.LastTop();
    vortan::DrawHexPage(session.code, window);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_DrawHexPage)->Arg(25)->Arg(50);

}  // namespace

BENCHMARK_MAIN();
