#include "pavo/platform/SystemClock.h"

#include <chrono>
#include <thread>

namespace pavo {

uint64_t SystemClock::NowMs() {
  using namespace std::chrono;
  return uint64_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void SystemClock::PauseAfterFailedTrial() {
  // Long enough to read the trial line, short enough that 49 trials stay within seconds.
  std::this_thread::sleep_for(std::chrono::milliseconds(40));
}

}  // namespace pavo
