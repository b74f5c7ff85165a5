#include "Generators.h"

#include <cstdint>

namespace numbrado {
namespace {

// Park-Miller minimal standard constants and Schrage's decomposition of the modulus.
constexpr std::int32_t kLehmerMultiplier = 16807;
constexpr std::int32_t kLehmerModulus = 2147483647;  // 2^31 - 1
constexpr std::int32_t kSchrageQuotient = 127773;    // modulus / multiplier
constexpr std::int32_t kSchrageRemainder = 2836;     // modulus % multiplier

// Bays-Durham shuffle: 8 warm-up rounds, then 32 entries; an output picks
// the next slot by its top five bits below 2^31.
constexpr int kWarmUpRounds = 8;
constexpr int kTableSize = 32;
constexpr std::int32_t kIndexDivisor = 67108864;  // 1 + (2^31 - 2) / 32

// The Microsoft C runtime's rand() constants.
constexpr std::uint32_t kLcgMultiplier = 214013;
constexpr std::uint32_t kLcgIncrement = 2531011;

// The runtime keeps rand()'s state per thread and starts every thread at 1.
thread_local std::uint32_t standardState = 1;

// Wrapping negation: -2147483648 stays itself.
std::int32_t WrappingNegate(std::int32_t v) {
  return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(v));
}

}  // namespace

std::int32_t LehmerStep(std::int32_t x) {
  if (x >= 0) {
    // Schrage's result is 16807x mod (2^31 - 1) for every x; for x >= 0 the
    // 64-bit product folds to the same value without a division.
    const std::uint64_t p = std::uint64_t{kLehmerMultiplier} * static_cast<std::uint32_t>(x);
    std::uint64_t y = (p & 0x7FFFFFFFu) + (p >> 31);
    if (y >= static_cast<std::uint64_t>(kLehmerModulus)) y -= kLehmerModulus;
    return static_cast<std::int32_t>(y);
  }
  const std::int32_t k = x / kSchrageQuotient;
  std::int32_t y = kLehmerMultiplier * (x - kSchrageQuotient * k) - kSchrageRemainder * k;
  if (y < 0) y += kLehmerModulus;
  return y;
}

namespace StandardRandom {
void Seed(std::uint32_t seed) { standardState = seed; }
int Next() {
  standardState = standardState * kLcgMultiplier + kLcgIncrement;
  return static_cast<int>((standardState >> 16) & 0x7FFFu);
}
std::uint32_t State() { return standardState; }
void SetState(std::uint32_t s) { standardState = s; }
}  // namespace StandardRandom

double MinimalRandom::Next() {
  const std::int32_t x = LehmerStep(state ^ kMinimalMask);
  state = x ^ kMinimalMask;
  return x * kScale;
}

ShuffleTable& ProcessShuffleTable() {
  // One table for the whole process: every RecommendedRandom shares it.
  static ShuffleTable table;
  return table;
}

void RecommendedRandom::Seed(ShuffleTable& table) {
  std::int32_t r = running;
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

double RecommendedRandom::Next(ShuffleTable& table) {
  running = LehmerStep(running);
  // The last output is never negative, so the quotient is a plain shift.
  const std::size_t j = static_cast<std::uint32_t>(table.lastOutput) / std::uint32_t{kIndexDivisor};
  table.lastOutput = table.entries[j];
  table.entries[j] = running;
  const double t = table.lastOutput * kScale;
  return t > kCap ? kCap : t;
}

void GeneratorSet::Reseed(std::uint32_t seed) {
  StandardRandom::Seed(seed);
  minimal.state = static_cast<std::int32_t>(seed);
  recommended.running = static_cast<std::int32_t>(0u - seed);
  recommended.Seed();
}

std::uint32_t GeneratorSet::DrawNumber(GeneratorKind kind, std::uint32_t pool) {
  double u = 0.0;
  switch (kind) {
    case GeneratorKind::Standard:
      u = StandardRandom::Next() / 32768.0;
      break;
    case GeneratorKind::Minimal:
      u = minimal.Next();
      break;
    case GeneratorKind::Recommended:
      u = recommended.Next();
      break;
    case GeneratorKind::None:
      break;
  }
  return NumberFromDeviate(u, pool);
}

}  // namespace numbrado
