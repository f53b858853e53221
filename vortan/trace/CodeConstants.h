#pragma once
// Code addresses a program keeps as constants: MOV DPTR,#x, or the two bytes of x loaded
// into registers with MOV Rn,#data (R6 and R7 for instance), whose value is stored to RAM,
// pushed, or handed to a routine that stores it (a task table filled at run time, a hook
// called from an interrupt). A routine that calls through the address is seen by the call
// player and followed at once; the others are gathered here while the trace goes, and
// each x that lies in loaded bytes nothing reached and decodes as code is traced.
#include <cstdint>
#include <map>
#include <vector>

#include "vortan/engine/DecodedInstruction.h"
#include "vortan/trace/CallPlayer.h"
#include "vortan/trace/CodeTracer.h"
#include "vortan/trace/RegisterValues.h"

namespace vortan::trace {

class CodeConstants {
 public:
  // The instruction the trace is about to step over, with the registers before it: a byte
  // of an immediate it stores to internal or external RAM or pushes.
  void Observe(const DecodedInstruction& instruction, const RegisterValues& before);
  // A play of a call whose caller held `caller`: the handed registers the routine stored.
  void ObservePlay(const CallOutcome& outcome, const RegisterValues& caller);

  // The addresses the gathered constants make, each once; two bytes from two instructions
  // make both orders (which byte is high no instruction tells), of which the caller keeps
  // the one that is code.
  struct Candidate {
    uint16_t address;
    uint16_t other;      // the other order of the same two bytes; == address when there is none
    uint16_t site;       // the instruction that loads it (of two, the first)
  };
  std::vector<Candidate> Candidates(const CodeImage& image) const;

 private:
  void Stored(const Value& value, bool pushed = false);

  // The instructions whose immediates were stored or pushed, by address: for MOV DPTR,#x
  // bit 0 for its low byte, bit 1 for its high byte; bit 2 when pushed.
  std::map<uint16_t, uint8_t> stored_;
};

}  // namespace vortan::trace
