// The busy pump's pace, on a simulated clock: exact on any machine.
#include "PumpThrottle.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

namespace numbrado {
namespace {

using std::chrono::milliseconds;
using std::chrono::nanoseconds;

// A clock the test moves by hand, counting how often it is read.
struct SimulatedClock {
  nanoseconds now{0};
  int reads = 0;
  PumpThrottle::Clock Clock() {
    return [this] {
      ++reads;
      return now;
    };
  }
};

// The calls (1-based) on which Due said yes.
std::vector<int> YesCalls(PumpThrottle& throttle, int calls) {
  std::vector<int> yes;
  for (int call = 1; call <= calls; ++call)
    if (throttle.Due()) yes.push_back(call);
  return yes;
}

TEST(PumpThrottle, CountingAloneLooksOnTheFirstCallAndEveryNthAfterItWithoutAClock) {
  struct Row {
    std::uint32_t callsPerLook;
    std::vector<int> yes;  // in 40 calls
  };
  const Row kRows[] = {
      {16, {1, 17, 33}},
      {1, {}},  // every call: filled in below
      {0, {}},  // taken as 1
      {64, {1}},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.callsPerLook);
    SimulatedClock clock;
    PumpThrottle throttle({row.callsPerLook, {}}, clock.Clock());
    std::vector<int> expected = row.yes;
    if (row.callsPerLook <= 1)
      for (int call = 1; call <= 40; ++call) expected.push_back(call);
    EXPECT_EQ(YesCalls(throttle, 40), expected);
    EXPECT_EQ(clock.reads, 0);
  }
}

// A slice alone: yes on the first call, then once the slice has passed since
// the last yes, measured from that yes, not from the calls that said no.
TEST(PumpThrottle, ASliceSaysYesOncePerSlice) {
  struct Step {
    milliseconds advance;  // before the call
    bool due;
  };
  const Step kSteps[] = {
      {milliseconds(0), true},   // the first look
      {milliseconds(0), false},  // same moment
      {milliseconds(7), false},  // 7 ms since the yes
      {milliseconds(1), true},   // 8 ms: exactly the slice
      {milliseconds(5), false},  // 5 ms since
      {milliseconds(5), true},   // 10 ms since
      {milliseconds(100), true},
      {milliseconds(100), true},
  };
  SimulatedClock clock;
  PumpThrottle throttle({1, milliseconds(8)}, clock.Clock());
  int step = 0;
  for (const Step& s : kSteps) {
    SCOPED_TRACE(step++);
    clock.now += s.advance;
    EXPECT_EQ(throttle.Due(), s.due);
  }
  EXPECT_EQ(clock.reads, static_cast<int>(std::size(kSteps)));
}

// The first look says yes whatever the clock reads, even a clock that
// starts at zero or below the slice.
TEST(PumpThrottle, TheFirstLookIsDueAtAnyTime) {
  for (const nanoseconds start : {nanoseconds(0), nanoseconds(1), nanoseconds(-5'000'000'000)}) {
    SimulatedClock clock;
    clock.now = start;
    PumpThrottle throttle({1, milliseconds(8)}, clock.Clock());
    EXPECT_TRUE(throttle.Due());
  }
}

// Counting and slice together: the clock is read only on the counted calls,
// and those say yes only once the slice has passed.
TEST(PumpThrottle, TheClockIsReadOnlyOnCountedCalls) {
  SimulatedClock clock;
  PumpThrottle throttle({64, milliseconds(8)}, clock.Clock());
  int yes = 0;
  // 6400 calls, one simulated microsecond apart: 6.4 ms, inside one slice.
  for (int call = 0; call < 6400; ++call, clock.now += std::chrono::microseconds(1))
    yes += throttle.Due() ? 1 : 0;
  EXPECT_EQ(yes, 1);
  EXPECT_EQ(clock.reads, 100);
  // Past the slice, the next counted call says yes; the ones between do not.
  clock.now += milliseconds(2);
  EXPECT_TRUE(throttle.Due());
  clock.now += milliseconds(20);
  EXPECT_EQ(YesCalls(throttle, 64), std::vector<int>{64});
}

// A pump can take long (a message box opened in it); the next slice counts
// from its end, so the batch gets its own time before the next pump.
TEST(PumpThrottle, TheSliceAfterAPumpCountsFromItsEnd) {
  SimulatedClock clock;
  PumpThrottle throttle({1, milliseconds(8)}, clock.Clock());
  ASSERT_TRUE(throttle.Due());
  clock.now += milliseconds(30);  // the pump's own time
  throttle.Pumped();
  clock.now += milliseconds(7);
  EXPECT_FALSE(throttle.Due());
  clock.now += milliseconds(1);
  EXPECT_TRUE(throttle.Due());
}

// Each batch starts counting afresh: its first draw looks.
TEST(PumpThrottle, RestartMakesTheNextCallTheFirst) {
  SimulatedClock clock;
  PumpThrottle throttle({16, {}}, clock.Clock());
  EXPECT_EQ(YesCalls(throttle, 5), std::vector<int>{1});
  throttle.Restart();
  EXPECT_EQ(YesCalls(throttle, 20), (std::vector<int>{1, 17}));
}

}  // namespace
}  // namespace numbrado
