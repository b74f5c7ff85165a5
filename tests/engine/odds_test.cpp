// The odds line: factorials in double precision and the C runtime's "%.0lf"
// digits, grouped with commas whatever the locale.
#include <gtest/gtest.h>

#include <clocale>
#include <string>
#include <utility>

#include "Odds.h"

namespace numbrado {
namespace {

struct OddsRow {
  std::uint32_t picks, pool;
  const char* text;
};

// The odds are pool! / (picks! * (pool - picks)!), so 3 of 10 is 3628800 / (6 * 5040) = 120. Equal
// picks and pool win whatever their size, even 200 of 200, whose factorial doesn't fit a double.
// Otherwise a pool above 170 gives "Good luck.", so 170 and 171 mark the boundary.
TEST(Odds, Texts) {
  const OddsRow rows[] = {
      {3, 10, "Your odds of winning are 1 in 120"},
      {2, 46, "Your odds of winning are 1 in 1,035"},
      {6, 49, "Your odds of winning are 1 in 13,983,816"},
      {0, 1, "Your odds of winning are 1 in 1"},
      {0, 170, "Your odds of winning are 1 in 1"},
      {1, 170, "Your odds of winning are 1 in 170"},
      {169, 170, "Your odds of winning are 1 in 170"},
      // 621216191.99999988...: just below the whole number
      {7, 64, "Your odds of winning are 1 in 621,216,192"},
      // 2488589544741300.5 rounds half up, not to even
      {24, 55, "Your odds of winning are 1 in 2,488,589,544,741,301"},
      // 118264581564861472: 17 significant digits, then zeros
      {30, 60, "Your odds of winning are 1 in 118,264,581,564,861,470"},
      {85, 170,
       "Your odds of winning are 1 in "
       "91,448,418,451,315,555,000,000,000,000,000,000,000,000,000,000,000"},
      {0, 0, "You win."},
      {6, 6, "You win."},
      {200, 200, "You win."},
      {4294967295u, 4294967295u, "You win."},
      {6, 171, "Good luck."},
      {6, 2147483647u, "Good luck."},
      {6, 2147483648u, "Good luck."},
      {6, 4294967295u, "Good luck."},
      {171, 172, "Good luck."},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.picks << " of " << row.pool);
    EXPECT_EQ(row.text, FormatOdds(row.picks, row.pool));
  }
}

// 170! is the largest factorial a double can hold, and anything above it returns -1 instead of
// infinity. The small results are exact; 170! is a rounded product, so it is compared with a
// tolerance of a few units in the last place.
TEST(Odds, Factorial) {
  EXPECT_EQ(1.0, Factorial(0));
  EXPECT_EQ(1.0, Factorial(1));
  EXPECT_EQ(3628800.0, Factorial(10));
  EXPECT_DOUBLE_EQ(7.257415615307994e306, Factorial(170));
  for (std::uint32_t n : {171u, 1000u, 4294967295u}) EXPECT_EQ(-1.0, Factorial(n)) << n;
}

struct DigitsRow {
  double value;
  const char* digits;
};

// Rounding half to even would give 0 and 2 for 0.5 and 2.5. Near 1e17 neighbouring doubles are 16
// apart, so the literal 99999999999999999.0 is already 1e17 before it is formatted.
TEST(Odds, FixedPointDigits) {
  const DigitsRow rows[] = {
      {1.0, "1"},
      {0.5, "1"},
      {2.5, "3"},  // halves up
      {1e17, "100000000000000000"},
      {123456789012345678.0, "123456789012345680"},
      {99999999999999999.0, "100000000000000000"},
      {1e22, "10000000000000000000000"},
  };
  for (const auto& row : rows) EXPECT_EQ(row.digits, FixedPointDigits(row.value)) << row.value;
}

TEST(Odds, IgnoresTheLocale) {
  const char* old = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string that old points to.
  const std::string saved = old ? old : "C";
  // German groups digits with dots, so a locale-dependent formatter would show here. Where that
  // locale isn't installed, C.UTF-8 stands in.
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) std::setlocale(LC_ALL, "C.UTF-8");
  EXPECT_EQ("Your odds of winning are 1 in 13,983,816", FormatOdds(6, 49));
  // The locale is process-wide, so it is put back for later tests. EXPECT_EQ doesn't return on
  // failure, so this line still runs.
  std::setlocale(LC_ALL, saved.c_str());
}

// The same grouping for the numbers in the picker's refusals.
TEST(Odds, GroupDigits) {
  // 999 and 1000 lie either side of the first comma; the last value is the largest 64-bit one.
  const std::pair<std::uint64_t, const char*> rows[] = {
      {0, "0"}, {999, "999"}, {1000, "1,000"}, {250000, "250,000"},
      {4294967295u, "4,294,967,295"}, {18446744073709551615ull, "18,446,744,073,709,551,615"}};
  for (const auto& [value, text] : rows) EXPECT_EQ(GroupDigits(value), text);
}

}  // namespace
}  // namespace numbrado
