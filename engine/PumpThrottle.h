// How often a busy batch looks at its window. The yield hook runs after
// every draw, a fraction of a microsecond apart; looking at the window (or
// even reading a clock) after each would slow the batch down, and looking
// too seldom leaves the window without paint and "Close" unanswered. Every
// view paces its look with one of these, each at its own pace.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>

namespace numbrado {

class PumpThrottle {
 public:
  // The time since any fixed moment; only differences count.
  using Clock = std::function<std::chrono::nanoseconds()>;
  static std::chrono::nanoseconds SteadyClock();

  struct Pace {
    // Only the first call and every callsPerLook-th after it may look (at
    // least 1): counting is cheaper than any clock.
    std::uint32_t callsPerLook = 1;
    // And only once this much time has passed since the last look said yes;
    // zero looks every time the count comes round, without a clock.
    std::chrono::nanoseconds slice{0};
  };

  PumpThrottle(Pace pace, Clock clock);

  // One call of the busy batch's hook: true when it is time to look.
  bool Due() {
    if (--untilLook_ != 0) return false;
    untilLook_ = pace_.callsPerLook;
    return pace_.slice.count() == 0 || SliceOver();
  }
  // The window was just pumped: the next slice counts from now, so a long
  // pump does not eat into the batch's own time.
  void Pumped();
  // A new batch: its first call counts as the first again.
  void Restart() { untilLook_ = 1; }

 private:
  bool SliceOver();

  Pace pace_;
  Clock clock_;
  std::uint32_t untilLook_ = 1;
  bool looked_ = false;  // a slice counts only from a first look
  std::chrono::nanoseconds lastLook_{0};
};

}  // namespace numbrado
