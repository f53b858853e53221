#pragma once
// What Ctrl-G follows from a line and what Ctrl-X lists for an address: the code target of
// a jump, a branch or a call, the constant of MOV DPTR,#data16, the address a table entry
// holds; and the places that jump to, branch to, call, hold or load an address.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "vortan/browse/TracedLines.h"
#include "vortan/engine/DecodedInstruction.h"

namespace vortan {

// The address an instruction leads to or loads into DPTR; nothing for the others.
std::optional<uint16_t> FollowedAddress(const DecodedInstruction& instruction);
// The same for a line of the traced view: an instruction's, a table entry's.
std::optional<uint16_t> FollowedAddress(const TracedImage& traced, const TracedLine& line);

struct ReferenceLine {
  uint16_t from = 0;
  std::string text;  // how it refers, then its line: "call     0120 : 12 01 00    LCALL    L0100"
};

// Who refers to `address`, by address.
std::vector<ReferenceLine> ReferencesTo(const TracedImage& traced, const TracedLines& lines, uint16_t address);

}  // namespace vortan
