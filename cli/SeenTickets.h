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

  // The bytes held for the keys, for the memory the help promises.
  std::size_t Bytes() const;

 private:
  bool AddRank(std::uint64_t rank);
  bool AddHashes(std::uint64_t a, std::uint64_t b);

  bool on_ = false;
  bool ranked_ = false;                   // C(pool, picks) fits 64 bits
  std::uint32_t picks_ = 0;
  std::vector<std::uint64_t> bits_;       // one bit per rank, when chosen
  std::vector<std::uint64_t> slots_;      // open addressing: rank + 1, or hash pairs; 0 is empty
  std::uint64_t mask_ = 0;                // slots (pairs, for hashes) - 1
};

}  // namespace numbrado::cli
