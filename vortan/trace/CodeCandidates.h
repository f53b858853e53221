#pragma once
// Whether bytes no path of the trace reached hold code: the one check that the vector slots,
// the code addresses kept as constants and the guessed runs share. Code there decodes
// without the undefined opcode, stays in loaded bytes that nothing claims as data, agrees
// with the instructions already found (no byte inside one of them) and comes to an
// unconditional transfer (a jump, a return, JMP @A+DPTR) within a few dozen instructions;
// a run of printable characters is a text, not code.
#include <cstdint>
#include <vector>

#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/TraceResult.h"

namespace vortan::trace {

// The bytes the trace knows to be data: what the user marked, the tables it read, the bytes
// after calls that their routines read, and the texts code reads through DPTR.
std::vector<bool> ClaimedData(const CodeImage& image, const TraceResult& result, const std::vector<bool>& userData);

struct CandidateRules {
  // A jump (not a call or a branch) may lead out of the loaded bytes: a vector slot
  // forwarding to RAM or to an application not in the image. LJMP only, unless
  // `shortJumpsMayLeave` (AJMP, SJMP) too.
  bool jumpsMayLeave = false;
  bool shortJumpsMayLeave = false;
};

bool DecodesAsCode(const CodeImage& image, const TraceResult& result, const std::vector<bool>& claimed,
                   uint16_t start, CandidateRules rules = {});

// For a guess, where no path vouches for the bytes: the code at `start` and all it reaches
// by its jumps, branches and calls (up to a few hundred instructions) decodes as above, every
// way ending in a transfer, code found before, or a computed jump; a way that runs into a
// text, into memory not loaded or into the middle of an instruction rejects the lot.
bool ReachedCodeDecodes(const CodeImage& image, const TraceResult& result, const std::vector<bool>& claimed,
                        uint16_t start);

// Whether the bytes at `start` read as a text: six printable characters or more, or four
// ended by 00h, CR or LF.
bool LooksLikeText(const CodeImage& image, uint16_t start);

}  // namespace vortan::trace
