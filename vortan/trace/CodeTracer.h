#pragma once
// Separates code from data in an image of code memory by following the flow of the
// instructions from the reset vector, the interrupt vectors that hold code and the entry
// points a user names. Pure: it takes the bytes, which of them were loaded and what the user
// says about them, and returns for every address what it is (TraceResult.h).
//
// Beyond the flow of single instructions it follows what hand-written firmware does to reach
// its code, each in one place:
//  1. vector slots whose jumps lead out of the image (into RAM, into an application not
//     loaded) keep their code (VectorSlots.h);
//  2. tables of code addresses read with two MOVC and entered by POP DPH / MOV DPL,A /
//     JMP @A+DPTR or by PUSH, PUSH, RET, indexed by a number a compare bounds, and
//  3. tables of records walked in a loop (a key, a name, a routine), the record found
//     entered the same ways (JumpPatterns.h);
//  4. routines that read their arguments after the call and return behind them, learnt
//     from each routine and played at each call, and routines that never return
//     (CallPlayer.h, and the calls below);
//  5. vector slots only where they hold code and nothing claims their bytes as data, and
//     the vectors of a program linked away from 0000h only where they look like vectors
//     (VectorSlots.h);
//  6. code addresses kept as constants: stored to RAM, pushed, or handed to a routine that
//     calls through them (CodeConstants.h);
//  7. with `guess`, code nothing reaches that decodes cleanly (GuessedCode.h).
#include <bitset>
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "vortan/trace/TraceResult.h"

namespace vortan::trace {

// The interrupt vectors of the 8051 family after the reset vector 0000h (002Bh: the third
// timer), as offsets from where the vectors lie.
inline constexpr uint16_t kInterruptVectors[] = {0x0003, 0x000B, 0x0013, 0x001B, 0x0023, 0x002B};

struct CodeImage {
  std::span<const uint8_t, 65536> bytes;
  const std::bitset<65536>& loaded;
};

// What a user says about ranges of the image.
enum class RangeKind : uint8_t {
  kCode,   // code from its first address on: traced from there
  kData,   // bytes, never taken for code
  kText,   // a text, never taken for code
  kWords,  // 16-bit code addresses, high byte first: each traced
};

struct UserRange {
  uint16_t first;
  uint16_t last;  // included
  RangeKind kind;
};

struct TraceHints {
  std::vector<uint16_t> entries;
  std::vector<UserRange> ranges;
  // Pattern 7: list as code the unreached runs that decode cleanly and end in a jump or a
  // return, each marked with a comment.
  bool guess = false;
  // Names and comments the trace keeps in its result for the listings (TraceResult.h).
  std::map<uint16_t, std::string> names;
  std::map<uint8_t, std::string> ramNames;
  std::map<uint16_t, std::string> comments;
};

// Traces from the reset vector 0000h, from every interrupt vector that holds code, from the
// entry points and from the user's ranges of code and of code addresses. When 0000h was not
// loaded, the reset vector is taken to lie at the lowest loaded address, and the interrupt
// vectors there where they look like vectors.
TraceResult TraceCode(const CodeImage& image, const TraceHints& hints);

// The comment --guess puts on the first line of code it found.
inline constexpr std::string_view kGuessedComment = "guessed: nothing in the image reaches this code";

}  // namespace vortan::trace
