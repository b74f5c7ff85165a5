// The chance of matching exactly m of a ticket's K numbers, for every m, as
// exact integers (numbrado-cli odds K N --tiers).
#pragma once

#include <cstdint>
#include <string>

namespace numbrado::cli {

// The largest K that --tiers answers, and the most digits any of its
// numbers may have.
inline constexpr std::uint32_t kTiersMaxPicks = 1000;
inline constexpr std::size_t kTiersMaxDigits = 10000;

// The tiers of K of N (K <= N), from K matches down to max(0, 2K - N):
// text or JSON, ending with a newline. Throws RunError above the bounds.
std::string FormatOddsTiers(std::uint32_t picks, std::uint32_t pool, bool json);

}  // namespace numbrado::cli
