// The amounts that the refusals of the engine and of the window name.
#include "Amounts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace numbrado {
namespace {

TEST(Amounts, MiBRoundsUpToWholeGroupedMebibytes) {
  struct Row {
    std::uint64_t bytes;
    const char* text;
  };
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  const Row kRows[] = {
      {0, "0 MiB"},
      {1, "1 MiB"},  // any part of one counts as one
      {kMiB, "1 MiB"},
      {kMiB + 1, "2 MiB"},
      {32 * kMiB, "32 MiB"},
      {256 * kMiB + 1, "257 MiB"},
      {1024 * kMiB * 1024, "1,048,576 MiB"},
      // Near the top rounding up must not wrap round to nothing.
      {std::numeric_limits<std::uint64_t>::max(), "17,592,186,044,416 MiB"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.bytes);
    EXPECT_EQ(MiB(row.bytes), row.text);
  }
}

TEST(Amounts, TicketsOfCountsTicketsAndNumbersInTheirOwnNumber) {
  struct Row {
    std::uint32_t tickets;
    std::uint32_t picks;
    const char* text;
  };
  const Row kRows[] = {
      {1, 6, "1 ticket of 6 numbers"},
      {2, 1, "2 tickets of 1 number"},
      {1, 1, "1 ticket of 1 number"},
      {0, 0, "0 tickets of 0 numbers"},
      {4294967295u, 1000000, "4,294,967,295 tickets of 1,000,000 numbers"},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(TicketsOf(row.tickets, row.picks), row.text);
  }
}

}  // namespace
}  // namespace numbrado
