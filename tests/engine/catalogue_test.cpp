// The catalogue's fixed rows and the order the sorted lottery list shows.
#include <gtest/gtest.h>

#include <set>

#include "Catalogue.h"

namespace numbrado {
namespace {

// What every row must be, rather than the table again: a lottery a ticket
// can be drawn for, under a label of its own.
TEST(Catalogue, EveryRowIsADrawableLotteryWithItsOwnLabel) {
  const auto catalogue = BuildCatalogue();
  ASSERT_EQ(catalogue.size(), 17u);
  std::set<std::string> labels;
  for (const LotteryEntry& row : catalogue) {
    SCOPED_TRACE(row.label);
    EXPECT_FALSE(row.label.empty());
    EXPECT_GT(row.picks, 0u);
    EXPECT_LT(row.picks, row.pool);
    EXPECT_TRUE(labels.insert(row.label).second) << "labels tell the rows apart";
  }
}

// The rows others rely on: the first in the sorted list is the default
// lottery (6 of 60), and README's examples draw Lotto 6/49 at position 11.
TEST(Catalogue, TheRowsTheListAndTheExamplesRelyOn) {
  const auto catalogue = BuildCatalogue();
  const std::vector<std::size_t> order = CatalogueListOrder(catalogue);
  ASSERT_EQ(order.size(), catalogue.size());
  EXPECT_EQ(catalogue[order[0]].picks, 6u);
  EXPECT_EQ(catalogue[order[0]].pool, 60u);
  EXPECT_EQ(catalogue[order[11]].picks, 6u);
  EXPECT_EQ(catalogue[order[11]].pool, 49u);
  EXPECT_EQ(catalogue[order[11]].label.rfind("Lotto 6/49", 0), 0u);
}

TEST(Catalogue, SortedListPositions) {
  const auto catalogue = BuildCatalogue();
  const std::vector<std::size_t> expected = {11, 13, 0, 5, 2, 6, 1, 16, 10, 8, 9, 3, 12, 7, 4, 14, 15};
  EXPECT_EQ(expected, CatalogueListOrder(catalogue));
}

}  // namespace
}  // namespace numbrado
