// vortan --list --trace of a whole 64 KB image: the tracer and the traced listing inside the
// process, and the whole batch command (file read, trace, listing to /dev/null). The image
// is 64 KB of pseudo-random bytes, so that the tracer meets every opcode, many paths and
// many overlapping decodes. Goals: the listing of a trace under 3 ms, the trace and the
// listing together under 5 ms.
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
#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"
#include "vortan/listing/CodeListing.h"
#include "vortan/listing/ListingOutput.h"
#include "vortan/objfile/ObjectFileWriters.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/trace/CodeTracer.h"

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

// The listing `request` asks for, counted and dropped: the characters it has.
size_t ListedCharacters(const vortan::trace::CodeImage& code, const vortan::CodeListingRequest& request) {
  size_t size = 0;
  vortan::ListingOutput out([&size](std::string_view lines) {
    size += lines.size();
    return true;
  });
  vortan::WriteCodeListing(code, request, out);
  out.Finish();
  return size;
}

// Argument 0: the Listing form; 1: the Assembler form in the sdas spelling.
void BM_TracedListingOfWholeImage(benchmark::State& state) {
  InstallSymbols();
  session.optionSymbols = true;
  const RandomImage image;
  const vortan::trace::CodeImage code{*image.bytes, *image.loaded};
  const vortan::trace::TraceResult trace = vortan::trace::TraceCode(code, {});
  const bool assembler = state.range(0) == 1;
  vortan::CodeListingRequest request;
  request.source = assembler;
  request.dialect = assembler ? vortan::Dialect::kSdas : vortan::Dialect::kDefault;
  request.names = vortan::SymbolNaming{&session.symbols, 0x0001};
  request.trace = &trace;
  for (auto _ : state) benchmark::DoNotOptimize(ListedCharacters(code, request));
}
BENCHMARK(BM_TracedListingOfWholeImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The traced listing of 64 KB as a whole: the trace and the listing in the Listing form, from
// the image in memory. Goal: under 5 ms.
void BM_TraceAndListWholeImage(benchmark::State& state) {
  InstallSymbols();
  session.optionSymbols = true;
  const RandomImage image;
  const vortan::trace::CodeImage code{*image.bytes, *image.loaded};
  vortan::CodeListingRequest request;
  request.names = vortan::SymbolNaming{&session.symbols, 0x0001};
  for (auto _ : state) {
    const vortan::trace::TraceResult trace = vortan::trace::TraceCode(code, {});
    request.trace = &trace;
    benchmark::DoNotOptimize(ListedCharacters(code, request));
  }
}
BENCHMARK(BM_TraceAndListWholeImage)->Unit(benchmark::kMillisecond);

// A long run of SJMPs entered at 4600 places by as many MOV DPTR,#T; JMP @A+DPTR, all called
// from a list that each interrupt vector leads to and that ends in the undefined opcode, so
// that every vector's trial follows it all and is then dropped. Read from each entry to the
// run's end, this took seconds. Goal: under 50 ms.
struct ManyEntriesIntoOneRun {
  std::unique_ptr<std::array<uint8_t, 65536>> bytes = std::make_unique<std::array<uint8_t, 65536>>();
  std::unique_ptr<std::bitset<65536>> loaded = std::make_unique<std::bitset<65536>>();
  ManyEntriesIntoOneRun() {
    std::array<uint8_t, 65536>& b = *bytes;
    constexpr int kEntries = 4600;
    constexpr uint32_t kCalls = 0x0100, kStubs = 0x3700, kRun = 0x8000;
    b[0] = 0x02, b[1] = 0x00, b[2] = 0x40;  // LJMP 0040h
    b[0x40] = 0x80, b[0x41] = 0xFE;          // SJMP $
    for (const uint16_t vector : vortan::trace::kInterruptVectors) {
      b[vector] = 0x02, b[vector + 1u] = kCalls >> 8, b[vector + 2u] = kCalls & 0xFF;  // LJMP to the calls
    }
    for (int i = 0; i < kEntries; ++i) {
      const uint32_t call = kCalls + 3u * i, stub = kStubs + 4u * i, table = kRun + 4u * i;
      b[call] = 0x12, b[call + 1] = static_cast<uint8_t>(stub >> 8), b[call + 2] = static_cast<uint8_t>(stub);
      b[stub] = 0x90, b[stub + 1] = static_cast<uint8_t>(table >> 8), b[stub + 2] = static_cast<uint8_t>(table);
      b[stub + 3] = 0x73;  // JMP @A+DPTR
    }
    b[kCalls + 3u * kEntries] = 0xA5;
    for (uint32_t at = kRun; at + 1 <= 0xFFFF; at += 2) b[at] = 0x80, b[at + 1] = 0x00;  // SJMP to the next
    loaded->set();
  }
};

void BM_TraceManyEntriesIntoOneRun(benchmark::State& state) {
  const ManyEntriesIntoOneRun image;
  const vortan::trace::CodeImage code{*image.bytes, *image.loaded};
  for (auto _ : state) benchmark::DoNotOptimize(vortan::trace::TraceCode(code, {}));
}
BENCHMARK(BM_TraceManyEntriesIntoOneRun)->Unit(benchmark::kMillisecond);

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
