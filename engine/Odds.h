// The odds line shown after every completed batch.
#pragma once

#include <cstdint>
#include <string>

namespace numbrado {

// count! in double precision, rounding after every product; -1.0 past 170.
double Factorial(std::uint32_t count);

// "You win.", "Good luck." or "Your odds of winning are 1 in 13,983,816".
std::string FormatOdds(std::uint32_t picks, std::uint32_t pool);

// The C runtime's "%.0lf" of a value >= 0: 17 significant digits, halves up.
std::string FixedPointDigits(double value);

// Decimal digits with a comma between groups of three, as the odds line
// writes them: "13,983,816". Every number the picker shows a user in a
// sentence is written this way, whatever the host's locale.
std::string GroupDigits(std::string digits);
std::string GroupDigits(std::uint64_t value);

}  // namespace numbrado
