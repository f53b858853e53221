// Writing the code listing of the whole 64 KB image to the LOG file in both forms, with
// symbols on, as F10 of the disassembly view does. The LOG file is /dev/null, so the file
// system's own time is left out. Goal: well under 20 ms for 0000h-FFFFh.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "benchmarks/vortan/WorkbenchSetup.h"
#include "vortan/log/LogListings.h"
#include "vortan/listing/Listings.h"
#include "vortan/log/LogFile.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/core/Session.h"

using bench::session;

namespace {

// Names of a second MCU type on every even address, scanned past by every look-up, then
// the 8051's registers, and bit names with a dot on every third bit address.
std::string SymbolFileText() {
  std::string text = "[MCU]\n8051 1\n8052 2\n[SFR]\n";
  char line[32];
  for (int address = 0x80; address < 0x100; address += 2) {
    std::snprintf(line, sizeof line, "%02X X%02X 2\n", address, address);
    text += line;
  }
  const std::pair<int, const char*> registers[] = {
      {0x80, "P0"},   {0x81, "SP"},   {0x82, "DPL"},  {0x83, "DPH"},  {0x87, "PCON"}, {0x88, "TCON"},
      {0x89, "TMOD"}, {0x8A, "TL0"},  {0x8B, "TL1"},  {0x8C, "TH0"},  {0x8D, "TH1"},  {0x90, "P1"},
      {0x98, "SCON"}, {0x99, "SBUF"}, {0xA0, "P2"},   {0xA8, "IE"},   {0xB0, "P3"},   {0xB8, "IP"},
      {0xD0, "PSW"},  {0xE0, "ACC"},  {0xF0, "B"}};
  for (const auto& [address, name] : registers) {
    std::snprintf(line, sizeof line, "%02X %s 1\n", address, name);
    text += line;
  }
  text += "[SFB]\n";
  for (int bit = 0x80; bit < 0x100; bit += 3) {
    std::snprintf(line, sizeof line, "%02X B%02X.%d 1\n", bit, bit & 0xF8, bit & 7);
    text += line;
  }
  return text;
}

void PrepareWorkbench() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  bench::FillCodeMemoryWithNoiseAndSymbols(SymbolFileText());
  session.currentMcu = 1;
  session.currentMcuMask = 1;
  session.logFileOpen = vortan::OpenLogFile(session, "/dev/null", false);
}

void CodeListing(benchmark::State& state, bool assemblerForm) {
  PrepareWorkbench();
  if (!session.logFileOpen) {
    state.SkipWithError("/dev/null cannot be opened");
    return;
  }
  session.optionLogFormat = assemblerForm ? vortan::LogFormat::kAssembler : vortan::LogFormat::kListing;
  for (auto _ : state) vortan::WriteCodeListing(session, 0x0000, 0xFFFF);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 0x10000);
}

void BM_CodeListingListingForm(benchmark::State& state) { CodeListing(state, false); }
void BM_CodeListingAssemblerForm(benchmark::State& state) { CodeListing(state, true); }
BENCHMARK(BM_CodeListingListingForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CodeListingAssemblerForm)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
