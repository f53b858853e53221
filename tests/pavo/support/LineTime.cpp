/*
 * Works out when bytes would be in on a real line and sleeps until then.
 */
#include "LineTime.h"

#include <algorithm>
#include <thread>

#include "pavo/Rs232.h"
#include "pavo/platform/ArbitraryBaud.h"

namespace pavo::testing {

// Bytes read together queue up behind lastIn_: three read at once come in one, two and three byte
// times later.
LineTime::Moment LineTime::Arrive(Moment now, uint32_t rate) {
  lastIn_ = std::max(now, lastIn_) + std::chrono::microseconds(WireTimeUs(1, rate));
  return lastIn_;
}

LineTime::Moment LineTime::Sent(Moment now, uint32_t count, uint32_t rate) {
  return now + std::chrono::microseconds(WireTimeUs(count, rate));
}

uint32_t LineRate(int master) {
  const uint32_t rate = ReadLineBaud(master);
  return rate == 0 ? 256000 : rate;
}

void WaitUntil(LineTime::Moment moment) { std::this_thread::sleep_until(moment); }

}  // namespace pavo::testing
