// Speed of the code engine: disassembling the whole 64 KB image with symbols on, as the
// disassembly view and the LOG listing do, and assembling typed lines.
#include <benchmark/benchmark.h>

#include <array>

#include <cstdint>
#include <string>
#include <vector>

#include "benchmarks/vortan/WorkbenchSetup.h"
#include "vortan/core/CodeMemory.h"
#include "vortan/core/HexText.h"
#include "vortan/core/Session.h"
#include "vortan/engine/Assembler.h"
#include "vortan/engine/Disassembler.h"
#include "vortan/symbols/SymbolTables.h"

using bench::session;

namespace {

constexpr uint16_t kSelectedMask = 0x0002;

// Four MCU types and 100 SFR and 100 SFB records over 80h-FFh, a quarter of them for types
// the selection does not include, so look-ups both hit and scan the whole table.
std::string SymbolFileText() {
  std::string text = "[MCU]\r\nC501 0001\r\nC515 0002\r\nC517 0004\r\nC509 0008\r\n";
  const char* masks[] = {"000F", "0002", "0006", "0001"};
  for (const char* section : {"[SFR]", "[SFB]"}) {
    text += std::string(section) + "\r\n";
    for (int i = 0; i < 100; ++i) {
      const auto address = static_cast<uint8_t>(0x80 + (i * 37) % 128);
      text += vortan::HexByte(address) + " " + section[2] + vortan::HexByte(address) + " " + masks[i % 4] + "\r\n";
    }
  }
  return text;
}

void PrepareWorkbench() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  bench::FillCodeMemoryWithNoiseAndSymbols(SymbolFileText());
  session.currentMcuMask = kSelectedMask;
}

void BM_DisassembleWholeImage(benchmark::State& state) {
  PrepareWorkbench();
  int64_t instructions = 0;
  // The names are looked up once for all lines, as the search and the listings do.
  const vortan::Symbolizer names(session.ShownNames());
  std::array<char, vortan::kLineCapacity> buffer;
  for (auto _ : state) {
    uint32_t offset = 0;
    while (offset < 0x10000) {
      const vortan::InstructionText line =
          vortan::DisassembleInstructionInto(buffer, session.code, static_cast<uint16_t>(offset), names);
      benchmark::DoNotOptimize(line.text.data());
      offset += static_cast<uint32_t>(line.length);
      ++instructions;
    }
  }
  state.counters["instructions/s"] = benchmark::Counter(static_cast<double>(instructions), benchmark::Counter::kIsRate);
  state.counters["images/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_DisassembleWholeImage)->Unit(benchmark::kMillisecond);

struct TypedLine {
  uint16_t address;
  std::string text;
};

// What a user would type: the editable part of disassembled lines, names included.
std::vector<TypedLine> TypedCorpus() {
  std::vector<TypedLine> corpus;
  uint16_t address = 0;
  while (corpus.size() < 4000) {
    const vortan::DisassembledInstruction line = vortan::DisassembleInstruction(session.code, address, session.ShownNames());
    if (session.code.Byte(address) != 0xA5) corpus.push_back({address, line.text.substr(19) + " "});
    address = static_cast<uint16_t>(address + line.length);
  }
  return corpus;
}

void BM_AssembleLines(benchmark::State& state) {
  PrepareWorkbench();
  const std::vector<TypedLine> corpus = TypedCorpus();
  int64_t lines = 0;
  for (auto _ : state) {
    for (const TypedLine& line : corpus) {
      const vortan::AssembledInstruction result = vortan::AssembleLine(line.text, vortan::SymbolNaming{&session.symbols, kSelectedMask}, line.address);
      benchmark::DoNotOptimize(result);
    }
    lines += static_cast<int64_t>(corpus.size());
  }
  state.counters["lines/s"] = benchmark::Counter(static_cast<double>(lines), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AssembleLines)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
