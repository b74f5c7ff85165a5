#include "SeenTickets.h"

#include <algorithm>
#include <array>
#include <bit>

namespace numbrado::cli {
namespace {

// Up to this many bytes, or the size of the set of ranks if larger, the
// ranks are held as a bit set.
constexpr std::uint64_t kBitSetBytes = std::uint64_t{4} << 20;

// C(n, k) for n, k <= 64: every one fits 64 bits.
using BinomialTable = std::array<std::array<std::uint64_t, 65>, 65>;
constexpr BinomialTable MakeBinomials() {
  BinomialTable c{};
  for (std::size_t n = 0; n <= 64; ++n) {
    c[n][0] = 1;
    for (std::size_t k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + (k < n ? c[n - 1][k] : 0);
  }
  return c;
}
constexpr BinomialTable kBinomials = MakeBinomials();

constexpr std::uint64_t kTooLarge = ~std::uint64_t{0};

// Room for a 64-bit binomial times a 64-bit factor (GCC's and Clang's own).
__extension__ typedef unsigned __int128 Wide;

// C(n, k), or kTooLarge when it does not fit below that.
std::uint64_t Binomial(std::uint64_t n, std::uint64_t k) {
  if (k > n) return 0;
  k = std::min(k, n - k);
  Wide c = 1;  // rises with each step: no step passes the result
  for (std::uint64_t j = 1; j <= k; ++j) {
    c = c * (n - k + j) / j;
    if (c >= kTooLarge) return kTooLarge;
  }
  return static_cast<std::uint64_t>(c);
}

std::uint64_t Mix(std::uint64_t z) {
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
  return z ^ (z >> 31);
}

}  // namespace

SeenTickets::SeenTickets(bool on, std::uint32_t picks, std::uint32_t pool, std::uint32_t tickets)
    : on_(on) {
  if (!on_) return;
  const std::uint64_t all = Binomial(pool, picks);
  ranked_ = all != kTooLarge;
  // An open-addressing table at most three quarters full.
  std::uint64_t slots = 16;
  while (slots * 3 < std::uint64_t{tickets} * 4) slots *= 2;
  if (ranked_ && all / 8 + 8 <= std::max(kBitSetBytes, slots * 8)) {
    bits_.assign(all / 64 + 1, 0);
    return;
  }
  mask_ = slots - 1;
  slots_.assign(ranked_ ? slots : 2 * slots, 0);
}

bool SeenTickets::AddSet(std::uint64_t set) { return !on_ || AddRank(RankOfSet(set)); }

std::uint64_t SeenTickets::RankOfSet(std::uint64_t set) const {
  std::uint64_t rank = 0;
  for (std::size_t i = 1; set != 0; set &= set - 1, ++i) {
    rank += kBinomials[static_cast<std::size_t>(std::countr_zero(set))][i];
  }
  return rank;
}

bool SeenTickets::AddNumbers(std::span<const std::uint32_t> numbers) {
  if (!on_) return true;
  if (ranked_) {
    std::uint64_t rank = 0;
    for (std::size_t i = 0; i < numbers.size(); ++i) rank += Binomial(numbers[i] - 1u, i + 1);
    return AddRank(rank);
  }
  std::uint64_t a = 0x243f6a8885a308d3u, b = 0x13198a2e03707344u;
  for (std::uint32_t v : numbers) {
    a = Mix(a ^ v);
    b = Mix(b + (std::uint64_t{v} << 32 | v) + 0xa4093822299f31d0u);
  }
  return AddHashes(a, b ^ numbers.size());
}

bool SeenTickets::AddRank(std::uint64_t rank) {
  if (!bits_.empty()) {
    std::uint64_t& word = bits_[rank >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (rank & 63);
    if ((word & bit) != 0) return false;
    word |= bit;
    return true;
  }
  const std::uint64_t key = rank + 1;  // below C(pool, picks) < 2^64 - 1: never 0
  for (std::uint64_t i = Mix(key) & mask_;; i = (i + 1) & mask_) {
    if (slots_[i] == key) return false;
    if (slots_[i] == 0) {
      slots_[i] = key;
      return true;
    }
  }
}

bool SeenTickets::AddHashes(std::uint64_t a, std::uint64_t b) {
  b |= 1;  // a pair is never all zeros, the empty slot
  for (std::uint64_t i = a & mask_;; i = (i + 1) & mask_) {
    std::uint64_t* pair = &slots_[2 * i];
    if (pair[0] == a && pair[1] == b) return false;
    if (pair[1] == 0) {
      pair[0] = a;
      pair[1] = b;
      return true;
    }
  }
}

std::size_t SeenTickets::Bytes() const { return (bits_.size() + slots_.size()) * sizeof(std::uint64_t); }

}  // namespace numbrado::cli
