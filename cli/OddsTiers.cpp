#include "OddsTiers.h"

#include <boost/multiprecision/cpp_int.hpp>

#include "Errors.h"

namespace numbrado::cli {
namespace {

using Big = boost::multiprecision::cpp_int;

std::string WithSeparators(const std::string& digits) {
  std::string out;
  out.reserve(digits.size() + digits.size() / 3);
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

struct OneIn {
  std::string whole;     // integer part
  std::string decimals;  // empty, or two digits
};

// total / ways: the whole number when it is one, otherwise rounded to two
// decimals, to nearest, ties away from zero (both are positive).
OneIn Divide(const Big& total, const Big& ways) {
  Big quotient, remainder;
  boost::multiprecision::divide_qr(total, ways, quotient, remainder);
  if (remainder == 0) return {quotient.str(), {}};
  const Big hundredths = (remainder * 200 + ways) / (ways * 2);  // 0 to 100
  if (hundredths == 100) return {Big(quotient + 1).str(), "00"};
  const auto h = static_cast<unsigned>(hundredths);
  return {quotient.str(), {static_cast<char>('0' + h / 10), static_cast<char>('0' + h % 10)}};
}

}  // namespace

std::string FormatOddsTiers(std::uint32_t picks, std::uint32_t pool, bool json) {
  if (picks > kTiersMaxPicks) {
    throw RunError("--tiers answers at most " + std::to_string(kTiersMaxPicks) + " picks, not " +
                   std::to_string(picks));
  }
  const std::uint64_t n = pool;
  const std::uint64_t k = picks;
  const std::uint64_t rest = n - k;  // numbers not on the ticket

  Big total = 1;  // C(N, K), built as C(N - K + i, i)
  for (std::uint64_t i = 1; i <= k; ++i) {
    total *= rest + i;
    total /= i;
  }
  const std::string totalDigits = total.str();
  if (totalDigits.size() > kTiersMaxDigits) {
    throw RunError("--tiers: " + std::to_string(picks) + " of " + std::to_string(pool) + " has " +
                   std::to_string(totalDigits.size()) + "-digit odds, more than " +
                   std::to_string(kTiersMaxDigits));
  }

  std::string out;
  if (json) {
    out += "{\"picks\":" + std::to_string(picks) + ",\"pool\":" + std::to_string(pool) +
           ",\"combinations\":\"" + totalDigits + "\",\"tiers\":[";
  } else {
    out += "Combinations: " + WithSeparators(totalDigits) + "\n";
  }

  // Tier m = K - j: C(K, j) * C(N - K, j) ways, j from 0 while m >= 2K - N.
  const std::uint64_t lowest = 2 * k > n ? 2 * k - n : 0;
  Big chooseK = 1;     // C(K, j)
  Big chooseRest = 1;  // C(N - K, j)
  for (std::uint64_t j = 0; j <= k - lowest; ++j) {
    if (j > 0) {
      chooseK *= k - j + 1;
      chooseK /= j;
      chooseRest *= rest - j + 1;
      chooseRest /= j;
    }
    const Big ways = chooseK * chooseRest;
    const OneIn x = Divide(total, ways);
    const std::string match = std::to_string(k - j);
    if (json) {
      out += j == 0 ? "{\"match\":" : ",{\"match\":";
      out += match + ",\"ways\":\"" + ways.str() + "\",\"one_in\":\"" + x.whole;
      if (!x.decimals.empty()) out += "." + x.decimals;
      out += "\"}";
    } else {
      out += "Match " + match + " of " + std::to_string(picks) + ": 1 in " + WithSeparators(x.whole);
      if (!x.decimals.empty()) out += "." + x.decimals;
      out += '\n';
    }
  }
  if (json) out += "]}\n";
  return out;
}

}  // namespace numbrado::cli
