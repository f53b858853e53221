#include "vortan/views/CodeSearch.h"

#include <array>
#include <cctype>

#include "vortan/core/CodeMemory.h"
#include "vortan/core/HexText.h"
#include "vortan/engine/Disassembler.h"

namespace vortan {

namespace {

constexpr uint32_t kRing = 0x10000;

// Writes `text` into `out` (room for text.size() characters) upper case, with every run of
// blanks as one blank and none at either end; returns how many characters it wrote.
size_t CollapseUpperInto(char* out, std::string_view text) {
  size_t size = 0;
  for (char ch : text) {
    if (ch == ' ' || ch == '\t') {
      if (size > 0 && out[size - 1] != ' ') out[size++] = ' ';
    } else {
      out[size++] = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    }
  }
  if (size > 0 && out[size - 1] == ' ') --size;
  return size;
}

std::string CollapsedUpper(std::string_view text) {
  std::string out(text.size(), '\0');
  out.resize(CollapseUpperInto(out.data(), text));
  return out;
}

// Two hex digits per byte, blanks between them; where `glued`, a word of more digits (an even
// number) is its bytes in turn, "7582" as "75 82". The disassembly view takes no glued
// bytes: "ADDC" is a mnemonic there, not the bytes ADh DCh.
std::optional<std::vector<uint8_t>> HexBytes(std::string_view text, bool glued) {
  std::vector<uint8_t> bytes;
  size_t at = 0;
  while (at < text.size()) {
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const size_t end = text.find(' ', at);
    const std::string_view word = text.substr(at, end == std::string_view::npos ? text.size() - at : end - at);
    if (word.size() % 2 != 0 || (word.size() > 2 && !glued)) return std::nullopt;
    for (size_t pair = 0; pair < word.size(); pair += 2) {
      uint32_t value = 0;
      if (!ParseHex(word.substr(pair, 2), value)) return std::nullopt;
      bytes.push_back(static_cast<uint8_t>(value));
    }
    at += word.size();
  }
  if (bytes.empty()) return std::nullopt;
  return bytes;
}

// The mnemonic and operands of a disassembly line, upper case, blanks collapsed to one,
// written into `out` without allocating: the search looks at every instruction.
std::string_view InstructionWordsInto(std::span<char, kLineCapacity> out, std::string_view line) {
  if (line.size() < kLineMnemonicPosition) return {};
  return {out.data(), CollapseUpperInto(out.data(), line.substr(kLineMnemonicPosition - 1))};
}

bool BytesAt(const CodeMemory& code, std::span<const uint8_t> pattern, uint32_t address) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (code.Byte(static_cast<uint16_t>(address + i)) != pattern[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<SearchRequest> ParseSearch(std::string_view typed, bool instructionsToo) {
  SearchRequest request;
  while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
  if (!typed.empty() && typed.front() == '-') {
    request.backward = true;
    typed.remove_prefix(1);
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
  }
  if (typed.empty()) return std::nullopt;
  if (typed == "\"\"") return std::nullopt;  // an empty text
  if (typed.size() >= 3 && typed.front() == '"' && typed.back() == '"') {
    // The typed characters (20h-7Fh) are their own CP437 bytes.
    const std::string_view text = typed.substr(1, typed.size() - 2);
    request.bytes.assign(text.begin(), text.end());
    return request;
  }
  if (auto bytes = HexBytes(typed, !instructionsToo)) {
    request.bytes = std::move(*bytes);
    return request;
  }
  if (!instructionsToo) return std::nullopt;
  request.kind = SearchKind::kInstruction;
  request.words = CollapsedUpper(typed);
  return request;
}

std::optional<SearchHit> FindBytes(const CodeMemory& code, std::span<const uint8_t> pattern, uint16_t from,
                                   bool backward) {
  if (pattern.empty() || pattern.size() > kRing) return std::nullopt;
  for (uint32_t step = 1; step <= kRing; ++step) {
    const uint32_t address = backward ? (from + kRing - step) & 0xFFFF : (from + step) & 0xFFFF;
    if (code.Byte(static_cast<uint16_t>(address)) != pattern[0] || !BytesAt(code, pattern, address)) continue;
    const bool wrapped = backward ? step > from : from + step >= kRing;
    return SearchHit{static_cast<uint16_t>(address), wrapped};
  }
  return std::nullopt;
}

std::optional<SearchHit> FindInstruction(const Session& session, std::string_view words, uint16_t from,
                                         bool backward) {
  if (words.empty()) return std::nullopt;
  // The instructions as the view lists them from `from` on, once round the ring: positions
  // count on past FFFFh, so a position of 10000h or more lies at or before `from` again.
  std::array<char, kLineCapacity> buffer;
  std::array<char, kLineCapacity> shown;
  const auto contains = [&](std::string_view line) {
    return InstructionWordsInto(shown, line).find(words) != std::string_view::npos;
  };
  const Symbolizer names(session.ShownNames());
  const auto disassemble = [&](uint16_t address) {
    return DisassembleInstructionInto(buffer, session.code, address, names);
  };
  std::optional<SearchHit> last;
  uint32_t position = from + static_cast<uint32_t>(disassemble(from).length);
  for (InstructionText line; position < from + kRing; position += static_cast<uint32_t>(line.length)) {
    const auto address = static_cast<uint16_t>(position);
    line = disassemble(address);
    if (contains(line.text)) {
      const bool pastEnd = position >= kRing;
      // Forward the first one counts; backward the last one before coming round to `from`.
      if (!backward) return SearchHit{address, pastEnd};
      last = SearchHit{address, !pastEnd};
    }
  }
  if (last) return last;
  // The instruction at `from` comes last, when the list comes round to it.
  if (position == from + kRing && contains(disassemble(from).text)) {
    return SearchHit{from, true};
  }
  return std::nullopt;
}

}  // namespace vortan
