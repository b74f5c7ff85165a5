/*
 * Measures the time slice between looks; Due asks SliceOver only when its call count runs out.
 */
#include "PumpThrottle.h"

#include <utility>

namespace numbrado {

std::chrono::nanoseconds PumpThrottle::SteadyClock() {
  return std::chrono::steady_clock::now().time_since_epoch();
}

PumpThrottle::PumpThrottle(Pace pace, Clock clock) : pace_(pace), clock_(std::move(clock)) {
  // At 0, Due's countdown would wrap to 4294967295.
  if (pace_.callsPerLook == 0) pace_.callsPerLook = 1;
}

void PumpThrottle::Pumped() {
  if (pace_.slice.count() == 0) return;
  lastLook_ = clock_();
  looked_ = true;
}

bool PumpThrottle::SliceOver() {
  const std::chrono::nanoseconds now = clock_();
  if (looked_ && now - lastLook_ < pace_.slice) return false;
  // A refusal leaves this mark alone, so it never postpones the next look.
  lastLook_ = now;
  looked_ = true;
  return true;
}

}  // namespace numbrado
