// What draw --unique remembers of the tickets drawn so far. A ticket is
// known by its rank among all C(pool, picks) tickets (the combinatorial
// number system): a perfect key, kept as one bit per possible ticket where
// they are few enough (6 of 49: 13,983,816 bits, 1.7 MB), else in a compact
// set of ranks. Past 64-bit ranks, two independent 64-bit hashes.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace numbrado::cli {

class SeenTickets {
 public:
  // Remembers nothing when `on` is false. `tickets` is how many will be added.
  SeenTickets(bool on, std::uint32_t picks, std::uint32_t pool, std::uint32_t tickets);

  // True when the ticket is new, and now remembered (always, when off).
  // A ticket of a pool of at most 64 numbers, as its set of bits:
  bool AddSet(std::uint64_t set);
  // Any other ticket, its numbers ascending:
  bool AddNumbers(std::span<const std::uint32_t> numbers);

  // AddSet in steps, for a caller that does other work while the memory
  // of a rank is fetched: its rank, a hint to fetch it, the adding.
  std::uint64_t RankOfSet(std::uint64_t set) const;
  void Prefetch(std::uint64_t rank) const {
    if (!bits_.empty()) __builtin_prefetch(&bits_[rank >> 6], 1);
  }
  bool AddRank(std::uint64_t rank);

  // The bytes held for the keys, for the memory the help promises.
  std::size_t Bytes() const;

 private:
  bool AddHashes(std::uint64_t a, std::uint64_t b);

  bool on_ = false;
  bool ranked_ = false;                   // C(pool, picks) fits 64 bits
  std::vector<std::uint64_t> bits_;       // one bit per rank, when chosen
  std::vector<std::uint64_t> slots_;      // open addressing: rank + 1, or hash pairs; 0 is empty
  std::uint64_t mask_ = 0;                // slots (pairs, for hashes) - 1
};

}  // namespace numbrado::cli
