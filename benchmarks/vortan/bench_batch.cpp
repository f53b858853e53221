// vortan --list of a whole 64 KB HEX image with symbol names on, inside the process: the
// file read block by block, the listing and the output as the command line runs them, but
// without the process's own start and end (benchmarks/vortan/compare_d52.sh times whole
// processes). The listing goes to /dev/null. Goal: a few milliseconds.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "benchmarks/vortan/WorkbenchSetup.h"
#include "vortan/app/BatchListing.h"
#include "vortan/app/CommandLine.h"
#include "vortan/objfile/ObjectFileWriters.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/core/CodeMemory.h"
#include "vortan/core/Session.h"

using bench::session;

namespace {

// The bundled symbol file, and a HEX file of 64 KB of pseudo-random bytes (every opcode,
// every operand) in a temporary directory. Returns the file's name.
std::string PrepareImage() {
  std::ifstream symbols(VORTAN_SYM_FILE, std::ios::binary);
  std::ostringstream symbolText;
  symbolText << symbols.rdbuf();
  vortan::InstallSymbolTables(session, vortan::ParseSymbolText(symbolText.str()));
  session.code.Allocate();
  uint32_t seed = 8051;
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    seed = seed * 1103515245u + 12345u;
    session.code.StoreByte(static_cast<uint16_t>(address), static_cast<uint8_t>(seed >> 16));
  }
  std::string text;
  vortan::WriteHexFile(text, session.code, 0x0000, 0xFFFF);
  char directory[] = "/tmp/vortan-bench-XXXXXX";
  if (mkdtemp(directory) == nullptr) return "";
  const std::string name = std::string(directory) + "/image.hex";
  std::ofstream(name, std::ios::binary) << text;
  return name;
}

void BM_ListWholeHexImage(benchmark::State& state) {
  const std::string name = PrepareImage();
  std::FILE* out = std::fopen("/dev/null", "w");
  if (name.empty() || out == nullptr || !session.symbolFileLoaded) {
    state.SkipWithError("no image file, /dev/null or symbol file");
    return;
  }
  vortan::CommandLine line;
  line.mode = vortan::RunMode::CodeListing;
  line.file = name;
  line.mcu = "8052";
  for (auto _ : state) {
    if (vortan::RunBatchListing(session, line, out, stderr) != 0) state.SkipWithError("the listing failed");
  }
  std::fclose(out);
  std::remove(name.c_str());
  std::remove(name.substr(0, name.rfind('/')).c_str());
}
BENCHMARK(BM_ListWholeHexImage)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
