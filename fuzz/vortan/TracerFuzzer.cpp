// The tracer and the traced listing (vortan --list --trace). Input: a flag byte (bit 0 the
// Assembler form, bits 1-2 the dialect: default, as31, sdas), the MCU mask (2 bytes, high
// first; 0 lists numbers only), the listed range from and to (2 bytes each, high first), the
// number of entry points and their addresses (2 bytes each), then pieces of code memory: an
// address (2 bytes, high first), a length byte, a repeat count (2 bytes, high first) and the
// length's bytes, placed from the address on once and then as many times more as the count
// says, up to FFFFh (so that a short input can fill memory with code). Pieces may overlap;
// the later one wins.
//
// Whatever the bytes: every instruction the tracer keeps lies in loaded memory and no two
// overlap; unloaded bytes stay data; the Listing form lists every loaded byte of the range
// exactly once; in the requested form every label an instruction names is defined once, in
// the range, and no label is defined twice.
#include <algorithm>
#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/vortan/BundledSymbols.h"
#include "fuzz/vortan/FuzzCheck.h"
#include "tests/vortan/listing/ListingText.h"
#include "vortan/engine/InstructionTable.h"
#include "vortan/listing/CodeListing.h"
#include "vortan/symbols/SymbolTables.h"
#include "vortan/trace/CodeTracer.h"

// The checks walk all 64 KB several times; their comparisons would swamp the fuzzer's
// feedback from the code under test and slow every run down.
#if defined(__clang__)
#define NOT_FUZZED __attribute__((no_sanitize("coverage")))
#else
#define NOT_FUZZED
#endif

namespace {

using namespace vortan::trace;
using vortan::CodeListingRequest;
using vortan::Dialect;

struct Input {
  std::unique_ptr<std::array<uint8_t, 65536>> bytes = std::make_unique<std::array<uint8_t, 65536>>();
  std::unique_ptr<std::bitset<65536>> loaded = std::make_unique<std::bitset<65536>>();
  std::vector<uint16_t> entries;
  CodeListingRequest options;
};

uint16_t Word(const uint8_t* at) { return static_cast<uint16_t>((at[0] << 8) | at[1]); }

// Nothing when the input is too short for its fixed fields.
std::unique_ptr<Input> Read(const uint8_t* data, size_t size) {
  constexpr size_t kFixed = 8;
  if (size < kFixed) return nullptr;
  auto input = std::make_unique<Input>();
  input->options.source = (data[0] & 1) != 0;
  constexpr Dialect kDialects[] = {Dialect::kDefault, Dialect::kAs31, Dialect::kSdas, Dialect::kDefault};
  input->options.dialect = kDialects[(data[0] >> 1) & 3];
  input->options.names = {&FuzzSession().symbols, Word(data + 1)};
  input->options.from = Word(data + 3);
  input->options.to = Word(data + 5);
  size_t at = kFixed;
  for (int count = data[7]; count > 0 && at + 2 <= size; --count, at += 2) input->entries.push_back(Word(data + at));
  while (at + 5 <= size) {
    uint32_t address = Word(data + at);
    const size_t length = std::min<size_t>(data[at + 2], size - (at + 5));
    const uint32_t repeats = Word(data + at + 3);
    at += 5;
    for (uint32_t round = 0; round <= repeats && address <= 0xFFFF; ++round) {
      for (size_t i = 0; i < length && address <= 0xFFFF; ++i, ++address) {
        (*input->bytes)[address] = data[at + i];
        input->loaded->set(address);
      }
    }
    at += length;
  }
  return input;
}

NOT_FUZZED void CheckRoles(const Input& input, const TraceResult& trace) {
  FUZZ_CHECK(trace.roles.size() == 65536 && trace.targets.size() == 65536, "a trace of other than 64 KB");
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    const ByteRole role = trace.roles[address];
    if (!(*input.loaded)[address]) {
      FUZZ_CHECK(role == ByteRole::kData, "an unloaded byte taken for code");
      continue;
    }
    if (role == ByteRole::kOperand) FUZZ_CHECK(address > 0, "an operand byte at 0000h");
    if (role != ByteRole::kOpcode) continue;
    const int length = vortan::InstructionLength((*input.bytes)[address]);
    FUZZ_CHECK(address + static_cast<uint32_t>(length) - 1 <= 0xFFFF, "an instruction running past FFFFh");
    for (int i = 1; i < length; ++i) {
      FUZZ_CHECK((*input.loaded)[address + i], "an instruction running into unloaded memory");
      FUZZ_CHECK(trace.roles[address + i] == ByteRole::kOperand, "an instruction whose bytes belong to another");
    }
    const uint32_t after = address + static_cast<uint32_t>(length);
    FUZZ_CHECK(after > 0xFFFF || trace.roles[after] != ByteRole::kOperand, "operand bytes without their opcode");
  }
}

NOT_FUZZED std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    FUZZ_CHECK(end != std::string_view::npos, "a listing line without its end");
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The Listing form: each instruction line names its bytes, each data line its values or text.
NOT_FUZZED void CheckEveryByteListedOnce(const Input& input, const std::string& listing) {
  std::vector<uint8_t> listed(65536, 0);
  constexpr size_t kMnemonic = 20, kOperands = 29;
  for (const std::string_view line : Lines(listing)) {
    if (line.empty() || line[0] != ' ') continue;
    FUZZ_CHECK(line.size() >= kOperands, "a short listing line");
    if (line.substr(kMnemonic, 3) == "ORG") continue;
    const uint32_t address = std::stoul(std::string(line.substr(1, 4)), nullptr, 16);
    size_t count = 0;
    if (line.substr(kMnemonic, 3) == "DB ") {
      count = vortan::test::DataBytes(line.substr(kOperands, line.find("  ; ") - kOperands));
      FUZZ_CHECK(count != std::string_view::npos, "a text without its closing quote");
    } else if (line.substr(kMnemonic, 3) == "DW ") {
      count = 2;
    } else {
      count = (line.substr(8, 12).find_last_not_of(' ') + 2) / 3;
    }
    for (size_t i = 0; i < count; ++i) {
      const uint32_t byte = address + i;
      FUZZ_CHECK(byte <= 0xFFFF, "a listing line past FFFFh");
      FUZZ_CHECK(++listed[byte] == 1, "a byte listed twice");
    }
  }
  const uint16_t from = input.options.from, to = input.options.to;
  for (uint32_t address = 0; address <= 0xFFFF; ++address) {
    const bool wanted = address >= from && address <= to && (*input.loaded)[address];
    if (wanted) FUZZ_CHECK(listed[address] == 1, "a loaded byte of the range is not listed");
    else FUZZ_CHECK(listed[address] == 0, "a byte outside the range or unloaded is listed");
  }
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }
bool IsNamePart(char c) { return IsHexDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'G' && c <= 'Z') || c == '_'; }

// A label in any form is L (code) or D (data) and four hex digits, defined on a line of its own.
NOT_FUZZED void CheckLabels(const Input& input, const std::string& listing) {
  std::map<std::pair<char, uint16_t>, int> defined;
  std::vector<std::pair<char, uint16_t>> named;
  for (std::string_view line : Lines(listing)) {
    if (line.size() == 6 && (line[0] == 'L' || line[0] == 'D') && line[5] == ':') {
      const uint16_t address = static_cast<uint16_t>(std::stoul(std::string(line.substr(1, 4)), nullptr, 16));
      const std::pair<char, uint16_t> label(line[0], address);
      FUZZ_CHECK(++defined[label] == 1, "a label defined twice");
      FUZZ_CHECK(address >= input.options.from && address <= input.options.to, "a label outside the range");
      continue;
    }
    // Quoted texts and comments can hold anything.
    std::string code;
    char quote = 0;
    for (const char c : line) {
      if (quote != 0) {
        if (c == quote) quote = 0;
      } else if (c == '\'' || c == '"') {
        quote = c;
      } else if (c == ';') {
        break;
      } else {
        code += c;
      }
    }
    for (size_t at = 0; at + 5 <= code.size(); ++at) {
      if ((code[at] != 'L' && code[at] != 'D') || (at > 0 && IsNamePart(code[at - 1]))) continue;
      if (!IsHexDigit(code[at + 1]) || !IsHexDigit(code[at + 2]) || !IsHexDigit(code[at + 3]) || !IsHexDigit(code[at + 4]))
        continue;
      if (at + 5 < code.size() && IsNamePart(code[at + 5])) continue;
      named.push_back({code[at], static_cast<uint16_t>(std::stoul(code.substr(at + 1, 4), nullptr, 16))});
    }
  }
  for (const auto& label : named) FUZZ_CHECK(defined.count(label) == 1, "a label named but not defined");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  InstallBundledSymbols();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::unique_ptr<Input> input = Read(data, size);
  if (!input) return 0;
  const CodeImage image{*input->bytes, *input->loaded};
  TraceHints hints;
  hints.entries = input->entries;
  const TraceResult trace = TraceCode(image, hints);
  CheckRoles(*input, trace);
  CodeListingRequest listingForm = input->options;
  listingForm.source = false;
  listingForm.dialect = Dialect::kDefault;
  listingForm.trace = &trace;
  const std::string listing = vortan::test::ListingText(image, listingForm);
  CheckEveryByteListedOnce(*input, listing);
  if (input->options.source) {
    CodeListingRequest request = input->options;
    request.trace = &trace;
    CheckLabels(*input, vortan::test::ListingText(image, request));
  } else {
    CheckLabels(*input, listing);
  }
  return 0;
}
