#include "Odds.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace numbrado {
namespace {

constexpr std::uint32_t kLargestFiniteFactorial = 170;
constexpr std::size_t kSignificantDigits = 17;

// The exact decimal expansion of a finite value >= 0.25: integer digits and
// fraction digits. Doubles are m * 2^e, so the fraction always terminates.
void ExactDecimal(double value, std::string& integerDigits, std::string& fractionDigits) {
  int exp2 = 0;
  const double mantissa = std::frexp(value, &exp2);
  const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
  const int e = exp2 - 53;  // value = m * 2^e, with e >= -55 here

  std::uint64_t integerPart = m;
  int shift = e;  // integer = integerPart * 2^shift when e >= 0
  std::uint64_t fraction = 0;
  int fractionBits = 0;
  if (e < 0) {
    fractionBits = -e;
    integerPart = m >> fractionBits;
    fraction = m & ((std::uint64_t{1} << fractionBits) - 1);
    shift = 0;
  }

  // Integer digits: base 10^9 limbs, least significant first.
  std::vector<std::uint32_t> limbs;
  for (std::uint64_t v = integerPart; v != 0; v /= 1000000000u)
    limbs.push_back(static_cast<std::uint32_t>(v % 1000000000u));
  for (int i = 0; i < shift; ++i) {
    std::uint32_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t v = std::uint64_t{limb} * 2 + carry;
      limb = static_cast<std::uint32_t>(v % 1000000000u);
      carry = static_cast<std::uint32_t>(v / 1000000000u);
    }
    if (carry != 0) limbs.push_back(carry);
  }
  integerDigits.clear();
  for (std::size_t i = limbs.size(); i-- > 0;) {
    std::string part = std::to_string(limbs[i]);
    if (i + 1 != limbs.size()) part.insert(0, 9 - part.size(), '0');
    integerDigits += part;
  }

  // Fraction digits: fraction < 2^55, so times ten still fits in 64 bits.
  fractionDigits.clear();
  const std::uint64_t mask = fractionBits > 0 ? (std::uint64_t{1} << fractionBits) - 1 : 0;
  while (fraction != 0) {
    fraction *= 10;
    fractionDigits += static_cast<char>('0' + (fraction >> fractionBits));
    fraction &= mask;
  }
}

}  // namespace

double Factorial(std::uint32_t count) {
  if (count > kLargestFiniteFactorial) return -1.0;  // the product is no longer finite
  double product = 1.0;
  for (std::uint32_t i = 2; i <= count; ++i) product *= i;
  return std::isfinite(product) ? product : -1.0;
}

std::string FixedPointDigits(double value) {
  // Below a quarter every digit rule gives 0; odds are never that small.
  if (!(value >= 0.25) || !std::isfinite(value)) return "0";
  std::string integerDigits, fractionDigits;
  ExactDecimal(value, integerDigits, fractionDigits);

  std::string digits = integerDigits + fractionDigits;
  std::size_t point = integerDigits.size();  // digits before the decimal point

  // Round to 17 significant digits, half a unit or more rounding up.
  std::size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  const std::size_t keep = first + kSignificantDigits;
  if (keep < digits.size()) {
    const bool roundUp = digits[keep] >= '5';
    digits.resize(keep);
    if (roundUp) {
      std::size_t i = keep;
      while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
      if (i == 0) {
        digits.insert(digits.begin(), '1');
        ++point;
      } else {
        ++digits[i - 1];
      }
    }
  }
  if (digits.size() < point) digits.append(point - digits.size(), '0');

  // Whole number: the first fraction digit of 5 or more rounds up.
  std::string whole = digits.substr(0, point);
  if (point < digits.size() && digits[point] >= '5') {
    std::size_t i = whole.size();
    while (i > 0 && whole[i - 1] == '9') whole[--i] = '0';
    if (i == 0) whole.insert(whole.begin(), '1');
    else ++whole[i - 1];
  }
  const std::size_t nonZero = whole.find_first_not_of('0');
  return nonZero == std::string::npos ? "0" : whole.substr(nonZero);
}

std::string FormatOdds(std::uint32_t picks, std::uint32_t pool) {
  if (pool == picks) return "You win.";
  const double a = Factorial(pool);
  const double b = Factorial(picks);
  if (a == -1.0 || b == -1.0) return "Good luck.";
  const double c = Factorial(pool - picks);
  const double product = c * b;
  const double odds = a / product;

  return "Your odds of winning are 1 in " + GroupDigits(FixedPointDigits(odds));
}

std::string GroupDigits(std::string digits) {
  for (std::size_t off = 3; off < digits.size(); off += 4) digits.insert(digits.size() - off, 1, ',');
  return digits;
}

std::string GroupDigits(std::uint64_t value) { return GroupDigits(std::to_string(value)); }

}  // namespace numbrado
