// The catalogue's fixed rows and the order the sorted lottery list shows.
#include <gtest/gtest.h>

#include <set>

#include "Catalogue.h"

namespace numbrado {
namespace {

TEST(Catalogue, RowsInFixedOrder) {
  const std::pair<std::uint32_t, std::uint32_t> formats[] = {
      {6, 54}, {6, 42}, {6, 47}, {6, 49}, {7, 47}, {6, 33}, {7, 50}, {6, 51}, {6, 64},
      {7, 64}, {7, 77}, {6, 60}, {7, 51}, {7, 56}, {6, 94}, {6, 69}, {7, 49}};
  const auto catalogue = BuildCatalogue();
  ASSERT_EQ(std::size(formats), catalogue.size());
  for (std::size_t i = 0; i < catalogue.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(formats[i].first, catalogue[i].picks);
    EXPECT_EQ(formats[i].second, catalogue[i].pool);
  }
  EXPECT_EQ("Super 7", catalogue[4].label);
  EXPECT_EQ("EZWin Lotto", catalogue[13].label);
  EXPECT_EQ("FreeWorldLottery", catalogue[16].label);
  EXPECT_EQ(' ', catalogue[11].label.back());  // ends with a blank
  EXPECT_EQ(0u, catalogue[3].label.rfind("Lotto 6/49", 0));
  EXPECT_NE(std::string::npos, catalogue[6].label.find("(7/50)"));
}

TEST(Catalogue, SortedListPositions) {
  const auto catalogue = BuildCatalogue();
  const std::vector<std::size_t> expected = {11, 13, 0, 5, 2, 6, 1, 16, 10, 8, 9, 3, 12, 7, 4, 14, 15};
  EXPECT_EQ(expected, CatalogueListOrder(catalogue));

  std::set<std::string> labels;
  for (const auto& row : catalogue) labels.insert(row.label);
  EXPECT_EQ(catalogue.size(), labels.size());  // all different
}

}  // namespace
}  // namespace numbrado
