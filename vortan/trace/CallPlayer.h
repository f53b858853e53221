#pragma once
// Plays a call the way the processor would run it, with the bytes of the image and what the
// caller's registers are known to hold, to find out what the callee does with the place it
// was called from and with the addresses it was handed: a routine that pops its return
// address, reads the bytes after the call (until 00h, until a byte with bit 7 set, a fixed
// count, ...) and returns past them; one that jumps to the address passed in DPTR or in two
// registers; one that reads through DPTR or stores the address to memory. Bytes and
// registers are known or unknown; a branch on something unknown is played both ways. A
// play stops at a budget of steps, so that a routine that waits or counts for long costs
// no more than that.
#include <cstdint>
#include <memory>
#include <vector>

#include "vortan/trace/AddressTable.h"
#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/RegisterValues.h"

namespace vortan::trace {

// Where a byte of the callee's registers came from at the call: which register of the caller
// (for the addresses a caller hands over). kNoOrigin for everything else.
enum class Origin : uint8_t { kNoOrigin, kA, kB, kDpl, kDph, kR0, kR1, kR2, kR3, kR4, kR5, kR6, kR7 };
constexpr uint16_t OriginBit(Origin origin) { return static_cast<uint16_t>(1u << static_cast<unsigned>(origin)); }

struct CallOutcome {
  // Where control comes back to the caller: the return address, or past the bytes the
  // callee read after the call.
  std::vector<uint16_t> resumes;
  // Code the callee jumps to through an address it did not take from the code (a computed
  // jump, a RET to pushed bytes) and does not come back from to the caller directly.
  std::vector<uint16_t> jumps;
  // The first byte after the call that the callee read with MOVC, and the byte after the
  // last; equal when it read none.
  uint16_t inlineStart = 0, inlineEnd = 0;
  // Code memory read with MOVC through DPTR while DPTR held what the caller passed in it.
  bool readsThroughDptr = false;
  // The caller's registers whose bytes the callee stored to internal or external RAM.
  uint16_t stored = 0;
  // Every way through the callee was played to its end (a return, a loop that repeats
  // itself, a reset of the stack); false when the budget ran out or a jump went to an
  // address nothing told.
  bool complete = true;
  // The callee took its return address from the stack: it does not return to it as is.
  bool consumesReturn = false;
};

class CallPlayer {
 public:
  explicit CallPlayer(const CodeImage& image);
  ~CallPlayer();
  CallPlayer(const CallPlayer&) = delete;
  CallPlayer& operator=(const CallPlayer&) = delete;

  // How long a play may go on: `steps` at most, and for a routine that takes its return
  // address, `untilRead` steps without reading a byte after the call (0: no such limit).
  struct Limits {
    uint32_t steps;
    uint32_t untilRead;
  };
  // For a routine that takes its return address: a text of 255 characters printed through
  // a routine of 30 steps, and the first byte read within a few routines called.
  static constexpr Limits kReadsAfterCall{8192, 512};
  // For a routine handed an address: what it does with it shows within a few dozen steps.
  static constexpr Limits kHandedAddress{512, 0};

  // The call at `site` (ACALL or LCALL, `returnTo` the address after it) to `callee`, with
  // the caller's registers as the tracer knows them. `budget` is what the plays of a trace
  // may spend together; it is reduced by what this one spent.
  CallOutcome Play(uint16_t site, uint16_t returnTo, uint16_t callee, const RegisterValues& caller, Limits limits,
                   uint32_t& budget);

  // The processor state a play runs on.
  struct Machine;

 private:
  static constexpr uint32_t kSeenSlots = 8192;
  bool FirstTimeSeen(uint64_t hash);
  // A machine in `state`, one of a way that ended where there is one: a play splits into
  // many ways, and each was a new allocation.
  std::unique_ptr<Machine> Reuse(const Machine& state);

  const CodeImage& image_;
  AddressTable<uint16_t, 0> visits_;  // per address: backward branches taken in this play
  std::vector<uint16_t> touched_;    // the addresses whose count is not 0
  std::vector<uint64_t> seen_;       // states met at backward branches, a hash each (0: free)
  std::vector<uint32_t> seenSlots_;  // the slots of seen_ in use
  std::vector<std::unique_ptr<Machine>> spare_;
};

}  // namespace vortan::trace
