// The three seeded generators and the draw of one ball number.
//
// Every result here is fixed bit for bit: the same seed gives the same
// tickets on every machine and in both desktop builds.
#pragma once

#include <array>
#include <cstdint>

namespace numbrado {

enum class GeneratorKind { None, Standard, Minimal, Recommended };

// 16807 * x mod (2^31 - 1) by Schrage's method; never leaves 32 bits.
std::int32_t LehmerStep(std::int32_t x);

// The Microsoft C runtime's rand(): 32-bit LCG, 15-bit output. Its state is
// per thread (state 1 in every new thread), as the runtime keeps it.
namespace StandardRandom {
void Seed(std::uint32_t seed);
int Next();  // 0..32767
std::uint32_t State();           // the calling thread's state
void SetState(std::uint32_t s);  // for dry runs and tests
}  // namespace StandardRandom

// Park-Miller minimal standard, state kept XOR-masked between draws.
class MinimalRandom {
 public:
  double Next();  // x * 2^-31, 0 <= u < 1
  std::int32_t state = 0;  // masked state, as Reseed stores it
};

// The Bays-Durham shuffle table and its last output. One per process,
// shared by every RecommendedRandom; a dry run works on a copy.
struct ShuffleTable {
  std::array<std::int32_t, 32> entries{};
  std::int32_t lastOutput = 0;
};
ShuffleTable& ProcessShuffleTable();

// Lehmer generator through the shuffle table.
class RecommendedRandom {
 public:
  void Seed() { Seed(ProcessShuffleTable()); }
  double Next() { return Next(ProcessShuffleTable()); }
  void Seed(ShuffleTable& table);
  double Next(ShuffleTable& table);
  std::int32_t running = 0;
};

inline constexpr double kScale = 1.0 / 2147483648.0;             // exactly 2^-31
inline constexpr double kCap = 1.0 - 1.0 / 8388608.0;            // exactly 1 - 2^-23
inline constexpr std::int32_t kMinimalMask = 123459876;          // 0x075BD924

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

}  // namespace numbrado
