#pragma once
// The clock of the real program: monotonic milliseconds and a real pause.
#include "pavo/platform/Console.h"

namespace pavo {

class SystemClock : public Clock {
 public:
  uint64_t NowMs() override;
  void PauseAfterFailedTrial() override;
};

}  // namespace pavo
