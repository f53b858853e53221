#pragma once
// The time bytes take on a real line, for the simulated boards on a pseudo-terminal. A
// pseudo-terminal hands a block to the far end at once; on a real line each byte takes
// its ten bits at the rate, and a loader cannot answer a block before its last byte is
// in. pavo takes nothing that comes sooner for an answer, so a simulated loader answers
// no sooner either.
#include <chrono>
#include <cstdint>

namespace pavo::testing {

class LineTime {
 public:
  using Moment = std::chrono::steady_clock::time_point;

  // One byte read at `now` from a line at the rate: when it would have been in, given
  // that it came after the bytes before it.
  Moment Arrive(Moment now, uint32_t rate);
  // Bytes sent at `now`: when their last one is in at the far end.
  static Moment Sent(Moment now, uint32_t count, uint32_t rate);

 private:
  Moment lastIn_ {};
};

// The rate the pseudo-terminal's slave is set to (its master reports it); 256000 when it
// cannot be read.
uint32_t LineRate(int master);
// Sleeps until the moment.
void WaitUntil(LineTime::Moment moment);

}  // namespace pavo::testing
