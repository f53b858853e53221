#pragma once
// What Ctrl-F in the views looks for, and where in code memory it is found: a byte
// sequence, a text as its bytes, or (in the disassembly view) a text within the
// disassembled instructions. Code memory is searched as a ring: past FFFFh the search goes
// on at 0000h, and the other way round backward.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "vortan/core/Session.h"

namespace vortan {

enum class SearchKind { kBytes, kInstruction };

struct SearchRequest {
  SearchKind kind = SearchKind::kBytes;
  std::vector<uint8_t> bytes;  // kBytes
  std::string words;           // kInstruction: upper case, blanks collapsed to one
  bool backward = false;
};

// The typed search: a leading "-" searches backward; then either hex bytes of two digits
// each, separated by blanks ("12 34 5F"; without `instructionsToo` also run together,
// "12345F"), a text in double quotes ("\"Error\"", its
// characters as bytes), or, where `instructionsToo`, any other text as a part of the
// instructions ("LCALL 0A00H", "mov dptr,#"). Nothing for a text that is none of these.
std::optional<SearchRequest> ParseSearch(std::string_view typed, bool instructionsToo);

struct SearchHit {
  uint16_t address = 0;
  bool wrapped = false;  // the search went past FFFFh (forward) or 0000h (backward)
};

// The next start of `pattern` after `from` (before it, backward); `from` itself comes last.
std::optional<SearchHit> FindBytes(const CodeMemory& code, std::span<const uint8_t> pattern, uint16_t from,
                                   bool backward);

// The next instruction after the one at `from` (before it, backward) whose mnemonic and
// operands, as the disassembly view shows them, contain `words` (see SearchRequest). The
// instructions are those the view lists from `from` on, round the ring of code memory.
std::optional<SearchHit> FindInstruction(const Session& session, std::string_view words, uint16_t from,
                                         bool backward);

}  // namespace vortan
