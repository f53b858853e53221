// vortan --list --trace of a whole 64 KB image: the tracer and the traced listing inside the
// process, and the whole batch command (file read, trace, listing to /dev/null). The image
// is 64 KB of pseudo-random bytes, so that the tracer meets every opcode, many paths and
// many overlapping decodes. Goal: under 10 ms, a few times the plain listing (bench_batch).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <bitset>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "benchmarks/vortan/WorkbenchSetup.h"
#include "vortan/app/BatchListing.h"
#include "vortan/app/CommandLine.h"
#include "vortan/objfile/ObjectFileWriters.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/TracedListing.h"
#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"

using bench::session;

namespace {

struct RandomImage {
  std::unique_ptr<std::array<uint8_t, 65536>> bytes = std::make_unique<std::array<uint8_t, 65536>>();
  std::unique_ptr<std::bitset<65536>> loaded = std::make_unique<std::bitset<65536>>();
  RandomImage() {
    uint32_t seed = 8051;
    for (uint32_t address = 0; address <= 0xFFFF; ++address) {
      seed = seed * 1103515245u + 12345u;
      (*bytes)[address] = static_cast<uint8_t>(seed >> 16);
    }
    loaded->set();
  }
};

void InstallSymbols() {
  std::ifstream symbols(VORTAN_SYM_FILE, std::ios::binary);
  std::ostringstream symbolText;
  symbolText << symbols.rdbuf();
  vortan::InstallSymbolTables(session, vortan::ParseSymbolText(symbolText.str()));
}

void BM_TraceWholeImage(benchmark::State& state) {
  const RandomImage image;
  const vortan::trace::CodeImage code{*image.bytes, *image.loaded};
  for (auto _ : state) benchmark::DoNotOptimize(vortan::trace::TraceCode(code, {}));
}
BENCHMARK(BM_TraceWholeImage)->Unit(benchmark::kMillisecond);

// Argument 0: the Listing form; 1: the Assembler form in the sdas spelling.
void BM_TracedListingOfWholeImage(benchmark::State& state) {
  InstallSymbols();
  session.optionSymbols = true;
  const RandomImage image;
  const vortan::trace::CodeImage code{*image.bytes, *image.loaded};
  const vortan::trace::TraceResult trace = vortan::trace::TraceCode(code, {});
  const bool assembler = state.range(0) == 1;
  const vortan::trace::TracedListingOptions options{0x0000, 0xFFFF, assembler,
                                                    assembler ? vortan::trace::Dialect::kSdas : vortan::trace::Dialect::kDefault,
                                                    vortan::SymbolNaming{&session.symbols, 0x0001}};
  for (auto _ : state) benchmark::DoNotOptimize(vortan::trace::TracedListing(code, trace, options));
}
BENCHMARK(BM_TracedListingOfWholeImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The whole command as the program runs it, from the HEX file to /dev/null.
void BM_TracedBatchListingOfWholeHexImage(benchmark::State& state) {
  InstallSymbols();
  session.code.Allocate();
  const RandomImage image;
  for (uint32_t address = 0; address <= 0xFFFF; ++address)
    session.code.StoreByte(static_cast<uint16_t>(address), (*image.bytes)[address]);
  std::string text;
  vortan::WriteHexFile(text, session.code, 0x0000, 0xFFFF);
  char directory[] = "/tmp/vortan-bench-XXXXXX";
  std::FILE* out = std::fopen("/dev/null", "w");
  std::FILE* notes = std::fopen("/dev/null", "w");
  if (mkdtemp(directory) == nullptr || out == nullptr || notes == nullptr) {
    state.SkipWithError("no temporary directory or /dev/null");
    return;
  }
  const std::string name = std::string(directory) + "/image.hex";
  std::ofstream(name, std::ios::binary) << text;
  vortan::CommandLine line;
  line.mode = vortan::RunMode::CodeListing;
  line.file = name;
  line.mcu = "8052";
  line.trace = true;
  for (auto _ : state) {
    if (vortan::RunBatchListing(session, line, out, notes) != 0) state.SkipWithError("the listing failed");
  }
  std::fclose(out);
  std::fclose(notes);
  std::remove(name.c_str());
  rmdir(directory);
}
BENCHMARK(BM_TracedBatchListingOfWholeHexImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
