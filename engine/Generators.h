// The three seeded generators and the draw of one ball number.
//
// Every result here is fixed bit for bit: the same seed gives the same
// tickets on every machine and in both desktop builds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace numbrado {

enum class GeneratorKind { None, Standard, Minimal, Recommended };

// The generators' names, as the picker's list and every message show them.
inline constexpr const char* kStandardName = "Standard";
inline constexpr const char* kMinimalName = "Numerical Recipes Minimal";
inline constexpr const char* kRecommendedName = "Numerical Recipes Recommended";

// The name of `kind`; "no" for no generator ("no generator").
constexpr const char* GeneratorName(GeneratorKind kind) {
  switch (kind) {
    case GeneratorKind::Standard: return kStandardName;
    case GeneratorKind::Minimal: return kMinimalName;
    case GeneratorKind::Recommended: return kRecommendedName;
    case GeneratorKind::None: break;
  }
  return "no";
}

inline constexpr double kScale = 1.0 / 2147483648.0;             // exactly 2^-31
inline constexpr double kCap = 1.0 - 1.0 / 8388608.0;            // exactly 1 - 2^-23
inline constexpr std::int32_t kMinimalMask = 123459876;          // 0x075BD924

// 16807 * x mod (2^31 - 1), as Schrage's method computes it without
// overflow; never leaves 32 bits. Inline: it runs for every ball drawn.
std::int32_t LehmerStep(std::int32_t x);

// The Microsoft C runtime's rand(): 32-bit LCG, 15-bit output. Its state is
// per thread (state 1 in every new thread), as the runtime keeps it.
namespace StandardRandom {
inline thread_local std::uint32_t state = 1;
inline void Seed(std::uint32_t seed) { state = seed; }
inline int Next() {  // 0..32767
  state = state * 214013u + 2531011u;
  return static_cast<int>((state >> 16) & 0x7FFFu);
}
}  // namespace StandardRandom

// Park-Miller minimal standard, state kept XOR-masked between draws.
class MinimalRandom {
 public:
  double Next() {  // x * 2^-31, 0 <= u < 1
    const std::int32_t x = LehmerStep(state ^ kMinimalMask);
    state = x ^ kMinimalMask;
    return x * kScale;
  }
  std::int32_t state = 0;  // masked state, as Reseed stores it
};

// The Bays-Durham shuffle table and its last output. One per process,
// shared by every RecommendedRandom; a dry run works on a copy.
struct ShuffleTable {
  std::array<std::int32_t, 32> entries{};
  std::int32_t lastOutput = 0;
};
inline ShuffleTable& ProcessShuffleTable() {
  static ShuffleTable table;  // zero at process start, no guard needed
  return table;
}

// Lehmer generator through the shuffle table.
class RecommendedRandom {
 public:
  void Seed() { Seed(ProcessShuffleTable()); }
  double Next() { return Next(ProcessShuffleTable()); }
  void Seed(ShuffleTable& table);
  double Next(ShuffleTable& table) {
    running = LehmerStep(running);
    // 67108864 = 2^26 = 1 + (2^31 - 2) / 32; the last output is never
    // negative, so unsigned division (a shift) gives the same slot.
    const std::size_t j = static_cast<std::uint32_t>(table.lastOutput) / 67108864u;
    table.lastOutput = table.entries[j];
    table.entries[j] = running;
    const double t = table.lastOutput * kScale;
    return t > kCap ? kCap : t;
  }
  std::int32_t running = 0;
};

// The picker's generator states. The Standard state and the shuffle table
// are not in here: they are per thread and per process respectively.
struct GeneratorSet {
  MinimalRandom minimal;
  RecommendedRandom recommended;

  void Reseed(std::uint32_t seed);
  // A number from 1 to pool (1 when pool is 0); advances only `kind`.
  std::uint32_t DrawNumber(GeneratorKind kind, std::uint32_t pool);
};

// pool * u, rounded once to double, truncated, plus one.
inline std::uint32_t NumberFromDeviate(double u, std::uint32_t pool) {
  return static_cast<std::uint32_t>(static_cast<double>(pool) * u) + 1u;
}

inline std::int32_t LehmerStep(std::int32_t x) {
  constexpr std::int32_t kModulus = 2147483647;  // 2^31 - 1
  if (x >= 0) {
    // For x >= 0 the 64-bit product folds to Schrage's result without a division.
    const std::uint64_t p = std::uint64_t{16807} * static_cast<std::uint32_t>(x);
    std::uint64_t y = (p & 0x7FFFFFFFu) + (p >> 31);
    if (y >= static_cast<std::uint64_t>(kModulus)) y -= kModulus;
    return static_cast<std::int32_t>(y);
  }
  // Schrage: 127773 and 2836 are the modulus' quotient and remainder by 16807.
  const std::int32_t k = x / 127773;
  std::int32_t y = 16807 * (x - 127773 * k) - 2836 * k;
  if (y < 0) y += kModulus;
  return y;
}

inline std::uint32_t GeneratorSet::DrawNumber(GeneratorKind kind, std::uint32_t pool) {
  double u = 0.0;
  switch (kind) {
    case GeneratorKind::Standard: u = StandardRandom::Next() / 32768.0; break;
    case GeneratorKind::Minimal: u = minimal.Next(); break;
    case GeneratorKind::Recommended: u = recommended.Next(); break;
    case GeneratorKind::None: break;  // no generator advances
  }
  return NumberFromDeviate(u, pool);
}

}  // namespace numbrado
