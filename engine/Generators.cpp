/*
 * Spreads one seed over the three generators; the shuffle table is refilled only when the
 * recommended state or the table calls for it.
 */
#include "Generators.h"

#include <cstdint>

namespace numbrado {
namespace {

// Bays-Durham shuffle: 8 warm-up rounds, then 32 entries.
constexpr int kWarmUpRounds = 8;
constexpr int kTableSize = 32;

// Wrapping negation: -2147483648 stays itself.
std::int32_t WrappingNegate(std::int32_t v) {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v));
}

}  // namespace

void RecommendedRandom::Seed(ShuffleTable& table) {
  std::int32_t r = running;
  // A positive state keeps a table whose last output is nonzero.
  if (r > 0 && table.lastOutput != 0) return;
  r = WrappingNegate(r);
  if (r < 1) r = 1;
  for (int j = kTableSize + kWarmUpRounds - 1; j >= 0; --j) {
    r = LehmerStep(r);
    if (j < kTableSize) table.entries[static_cast<std::size_t>(j)] = r;
  }
  table.lastOutput = table.entries[0];
  running = r;
}

void GeneratorSet::Reseed(std::uint32_t seed) {
  StandardRandom::Seed(seed);
  minimal.state = static_cast<std::int32_t>(seed);
  // Seeds 1 to 2147483648 turn negative, forcing a refill: 5 becomes -5 here and 5 again in Seed.
  recommended.running = static_cast<std::int32_t>(0u - seed);
  recommended.Seed();
}

}  // namespace numbrado
