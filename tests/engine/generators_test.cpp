// Known vectors for the three generators, their seeding and DrawNumber.
// Expected values come from the generators' published recurrences, worked
// by hand and cross-checked against an independent model.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <thread>
#include <vector>

#include "Generators.h"

namespace numbrado {
namespace {

struct ValueRow {
  std::uint32_t seed;
  GeneratorKind kind;
  std::array<std::int64_t, 5> values;  // rand() results, or deviate * 2^31
};

// Gives each kind's next output as an integer, so rows compare exactly. A Minimal or Recommended
// deviate is its integer output divided by 2^31. Multiplying by that power of two loses nothing,
// so the cast gets the output back. Standard doesn't use the set, because its state is static. The
// -1 for None matches no expected value.
std::int64_t NextValue(GeneratorSet& set, GeneratorKind kind) {
  switch (kind) {
    case GeneratorKind::Standard: return StandardRandom::Next();
    case GeneratorKind::Minimal: return static_cast<std::int64_t>(set.minimal.Next() * 2147483648.0);
    case GeneratorKind::Recommended:
      return static_cast<std::int64_t>(set.recommended.Next() * 2147483648.0);
    case GeneratorKind::None: break;
  }
  return -1;
}

// The last row's seed is 2^31 + 12345, so it must give the same values as the 12345 row.
TEST(Generators, FirstValuesAfterReseed) {
  const ValueRow rows[] = {
      {1, GeneratorKind::Standard, {41, 18467, 6334, 26500, 19169}},
      {1, GeneratorKind::Minimal, {520949737, 311400940, 297950841, 1875403530, 1289641691}},
      {1, GeneratorKind::Recommended, {893351816, 197493099, 1624379149, 1137522503, 1998097157}},
      {987654321, GeneratorKind::Standard, {7533, 29117, 22215, 16362, 16682}},
      {987654321, GeneratorKind::Minimal, {340643009, 2143133008, 2040737972, 1221769167, 35757155}},
      {987654321, GeneratorKind::Recommended,
       {1679350915, 1845655569, 1479913374, 1879697547, 582094837}},
      {0, GeneratorKind::Standard, {38, 7719, 21238, 2437, 8855}},
      {12345, GeneratorKind::Standard, {7584, 19164, 25795, 22125, 5828}},
      {2147495993u, GeneratorKind::Standard, {7584, 19164, 25795, 22125, 5828}},  // bit 31 is lost
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "seed " << row.seed << " kind " << static_cast<int>(row.kind));
    // The shuffle table belongs to the process and outlives each GeneratorSet. It has to be
    // emptied before Reseed, which fills it; otherwise one row's table could carry over into the
    // next.
    ProcessShuffleTable() = {};  // a fresh process
    GeneratorSet set;
    set.Reseed(row.seed);
    for (auto v : row.values) EXPECT_EQ(v, NextValue(set, row.kind));
  }
}

// Seeding Recommended runs the Lehmer sequence from the seed and fills the table from entry 31
// down to entry 0. From seed 1 the ninth value, 1458777923, lands in entry 31, after eight
// discarded ones. Entry 0 comes last, one step on from entry 1, which is why it equals both
// running and lastOutput.
TEST(Generators, ReseedStatesAfterSeedOne) {
  ProcessShuffleTable() = {};
  GeneratorSet set;
  set.Reseed(1);
  EXPECT_EQ(1, set.minimal.state);
  EXPECT_EQ(784558821, set.recommended.running);
  EXPECT_EQ(784558821, ProcessShuffleTable().lastOutput);
  EXPECT_EQ(784558821, ProcessShuffleTable().entries[0]);
  EXPECT_EQ(2128236579, ProcessShuffleTable().entries[1]);
  EXPECT_EQ(1458777923, ProcessShuffleTable().entries[31]);
  EXPECT_DOUBLE_EQ(520949737.0 / 2147483648.0, set.minimal.Next());
  // The mask is 123459876: 520949737 XOR 123459876 is 408344269. The deviate comes from the
  // unmasked value, so state can't be compared with it directly.
  EXPECT_EQ(408344269, set.minimal.state);  // kept XOR-masked
}

// Zero and both signs of 2^31 - 1 are multiples of the modulus, so they step to 0, and a generator
// that reaches 0 stays there.
TEST(Generators, LehmerStepEdges) {
  EXPECT_EQ(0, LehmerStep(0));
  EXPECT_EQ(0, LehmerStep(2147483647));
  EXPECT_EQ(0, LehmerStep(-2147483647));
  EXPECT_EQ(16807, LehmerStep(1));
  // Same as the wrapping form 16807x - (2^31 - 1)k for any 32-bit x.
  for (std::int64_t x : {-2147483648LL, -123456789LL, 127773LL, 2147483646LL, 999999999LL}) {
    const auto xi = static_cast<std::int32_t>(x);
    // Division truncates toward zero, so one correction is enough. For x = 127773, k is 1 and
    // 16807x - (2^31 - 1) is -2836; adding the modulus gives 2147480811.
    const std::int64_t k = x / 127773;
    std::int64_t expected = (16807 * x - 2147483647 * k);
    if (expected < 0) expected += 2147483647;
    EXPECT_EQ(expected, LehmerStep(xi)) << x;
  }
  // The step is 16807x mod (2^31 - 1) taken non-negative, for every x.
  std::uint32_t probe = 12345;
  for (int i = 0; i < 200000; ++i) {
    // Unsigned arithmetic wraps at 2^32, so the probes are spread over the whole 32-bit range and
    // about half become negative x.
    probe = probe * 1664525u + 1013904223u;
    const auto x = static_cast<std::int32_t>(probe);
    // In C++ the remainder takes the sign of the dividend, so a negative x needs the modulus added
    // before comparing.
    std::int64_t expected = (16807LL * x) % 2147483647LL;
    if (expected < 0) expected += 2147483647LL;
    ASSERT_EQ(expected, LehmerStep(x)) << x;
  }
}

struct DrawRow {
  std::vector<std::uint32_t> seeds;  // reseeds in order, in one process
  GeneratorKind kind;
  std::uint32_t pool;
  std::vector<std::uint32_t> draws;
};

// A draw is 1 plus the whole part of deviate times pool: Standard's 18467 / 32768 * 49 is 27.6,
// giving 28. The Minimal rows of only 1s use seeds that the mask turns into 0, 2^31 - 1 and -(2^31
// - 1), the three inputs LehmerStep takes to 0.
TEST(Generators, DrawNumberSequences) {
  const DrawRow rows[] = {
      {{1}, GeneratorKind::Standard, 49, {1, 28, 10, 40, 29, 24, 18, 44}},
      {{1}, GeneratorKind::Minimal, 49, {12, 8, 7, 43, 30, 11, 27, 22}},
      {{1}, GeneratorKind::Recommended, 49, {21, 5, 38, 26, 46, 19, 33, 4}},
      {{987654321}, GeneratorKind::Standard, 49, {12, 44, 34, 25, 25, 22, 10, 33}},
      {{987654321}, GeneratorKind::Minimal, 49, {8, 49, 47, 28, 1, 42, 4, 31}},
      {{987654321}, GeneratorKind::Recommended, 49, {39, 43, 34, 43, 14, 18, 17, 22}},
      {{0}, GeneratorKind::Minimal, 49, {12, 1, 19, 21, 4, 49}},
      {{0}, GeneratorKind::Recommended, 49, {21, 5, 38, 26, 46, 19}},            // as seed 1
      {{2147483648u}, GeneratorKind::Recommended, 49, {21, 5, 38, 26, 46, 19}},  // as seed 1
      {{3000000000u}, GeneratorKind::Recommended, 49, {21, 5, 38, 26, 46, 19}},  // empty table
      // A high seed keeps the filled table: the same draws, then new ones.
      {{1, 3000000000u}, GeneratorKind::Recommended, 49, {21, 5, 38, 26, 46, 19}},
      {{5, 2147483649u}, GeneratorKind::Recommended, 49, {9, 34, 45, 45, 1, 41, 1, 1, 1, 1}},
      {{2147483647}, GeneratorKind::Recommended, 49, {1, 1, 1, 1}},
      {{123459876}, GeneratorKind::Minimal, 49, {1, 1, 1}},
      {{2024023771}, GeneratorKind::Minimal, 1000, {1, 1, 1}},
      {{2270943525u}, GeneratorKind::Minimal, 1000, {1, 1, 1}},
      {{59302958}, GeneratorKind::Minimal, 3000000001u, {1694491625}},  // rounding decides
      {{1}, GeneratorKind::Standard, 4294967295u, {5373952}},
      {{1}, GeneratorKind::None, 4294967295u, {1, 1, 1}},
      {{1}, GeneratorKind::Recommended, 0, {1, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "first seed " << row.seeds.front() << " kind "
                                    << static_cast<int>(row.kind) << " pool " << row.pool);
    // Cleared once per row and not between seeds, so a second seed meets the table the first one
    // left.
    ProcessShuffleTable() = {};
    GeneratorSet set;
    for (auto seed : row.seeds) set.Reseed(seed);
    for (auto v : row.draws) EXPECT_EQ(v, set.DrawNumber(row.kind, row.pool));
  }
}

// As a signed 32-bit value 3000000000 is negative, and running gets its negation, 2^32 -
// 3000000000 = 1294967296. The filled table is kept, so after six draws the same seed carries on
// from a changed table: 33 and 4 are also the seventh and eighth draws after seed 1.
TEST(Generators, RepeatedHighSeedDoesNotRepeat) {
  ProcessShuffleTable() = {};
  GeneratorSet set;
  set.Reseed(1);
  set.Reseed(3000000000u);
  EXPECT_EQ(1294967296, set.recommended.running);
  for (int i = 0; i < 6; ++i) set.DrawNumber(GeneratorKind::Recommended, 49);
  set.Reseed(3000000000u);
  for (std::uint32_t v : {33u, 4u, 46u, 23u, 26u, 41u})
    EXPECT_EQ(v, set.DrawNumber(GeneratorKind::Recommended, 49));
}

TEST(Generators, CapAndPoolZero) {
  ProcessShuffleTable() = {};
  ShuffleTable table;
  // A lastOutput of 0 selects entry 0, so the near-maximum value planted there is the one
  // returned. Its deviate lies above kCap, which is 1 - 2^-23, and is cut to it; 49 times the cap
  // is just under 49, so the number is still 49.
  table.lastOutput = 0;
  table.entries[0] = 2147483646;
  RecommendedRandom r;
  r.running = 1;
  const double u = r.Next(table);
  EXPECT_EQ(kCap, u);
  EXPECT_EQ(0.99999988079071044921875, u);
  EXPECT_EQ(49u, NumberFromDeviate(u, 49));

  // Pool 0 gives 1 but the generator still advances.
  GeneratorSet set;
  set.Reseed(1);
  EXPECT_EQ(1u, set.DrawNumber(GeneratorKind::Standard, 0));
  // 18467 is the second value after seed 1, so the draw with pool 0 used up the first, 41.
  EXPECT_EQ(18467, StandardRandom::Next());
  // None changes no state.
  const auto minimalBefore = set.minimal.state;
  EXPECT_EQ(1u, set.DrawNumber(GeneratorKind::None, 49));
  EXPECT_EQ(minimalBefore, set.minimal.state);
}

TEST(Generators, StandardStateIsPerThread) {
  StandardRandom::Seed(1);
  // Moves this thread past 41. If the state were shared, the new thread would return 18467.
  StandardRandom::Next();
  int inThread = -1;
  // Joining before inThread is read means the write has finished by then.
  std::thread([&] { inThread = StandardRandom::Next(); }).join();
  EXPECT_EQ(41, inThread);  // a new thread starts at state 1
}

}  // namespace
}  // namespace numbrado
