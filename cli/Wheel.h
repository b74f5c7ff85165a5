// Wheels: tickets of K numbers taken from a player's own v numbers, such
// that whenever M of the drawn numbers are among them, some ticket holds at
// least T of them ("T if M"). Built by a greedy cover, then made smaller by
// a seeded local search; the same request always gives the same wheel.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace numbrado::cli {

struct WheelRequest {
  std::uint32_t numbers;    // v: the player's numbers, counted 0..v-1 here
  std::uint32_t picks;      // K
  std::uint32_t guarantee;  // T
  std::uint32_t ifDrawn;    // M
};

// The most numbers a wheel takes (a ticket is a 64-bit set of them).
inline constexpr std::uint32_t kWheelMaxNumbers = 64;

// Why the request cannot be answered: impossible (more picks than numbers, T
// above K or M, ...) or too large to build and check in seconds. Empty when
// it can.
std::string WhyWheelRefused(const WheelRequest& request);

// The Schönheim bound when T = M (no covering of the T-subsets is smaller);
// nothing when T < M.
std::optional<std::uint64_t> WheelLowerBound(const WheelRequest& request);

struct Wheel {
  std::vector<std::uint64_t> tickets;  // bit i: the player's i-th number; ascending
  std::uint64_t greedyTickets = 0;     // what the plain greedy cover gave
};

// About how many tickets the greedy cover will take, for a progress bar:
// half as many again as each covering as many new sets as the first.
std::uint64_t ExpectedTickets(const WheelRequest& request);

// Called now and then with the share of the work done (0 to 1) and the
// tickets so far: those the greedy has chosen, then the smallest wheel the
// search has found.
using WheelProgress = std::function<void(double fraction, std::uint64_t tickets)>;

// Builds the wheel; the request must have passed WhyWheelRefused.
Wheel BuildWheel(const WheelRequest& request, const WheelProgress& progress);

// Whether every M of the v numbers meet some ticket in at least T numbers,
// tried one by one.
bool WheelKeepsItsGuarantee(const WheelRequest& request, const std::vector<std::uint64_t>& tickets);

}  // namespace numbrado::cli
