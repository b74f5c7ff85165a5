#include "Catalogue.h"

#include <algorithm>
#include <numeric>

#include "ListOrder.h"

namespace numbrado {
namespace {

struct Row {
  const char* label;
  std::uint32_t picks;
  std::uint32_t pool;
};

// Fixed order: a row's place here is its catalogue index. Site names are
// made up (.example); the labels are chosen so that the list, sorted
// without regard to case, shows them in the order the dialog expects.
constexpr Row kRows[] = {
    {"FairPlayLotto.example and RollingBall.example $1,000,000 Prize", 6, 54},
    {"FairPlayLotto.example Win A Car", 6, 42},
    {"FairPlayLotto.example Mortgage Pay-off and $100,000 Giveaway", 6, 47},
    {"Lotto 6/49 at NorthStarLotto.example and PrizeWheel.example EZ-Lotto", 6, 49},
    {"Super 7", 7, 47},
    {"FairPlayLotto.example FastCash", 6, 33},
    {"FairPlayLotto.example Superbucks, Win A Car, FastCash and Mortgage Pay-off (7/50)", 7, 50},
    {"QuickPickLotto.example SpeedyLotto", 6, 51},
    {"HighRollerDraw.example and JubileeDraw.example eXtremelotto First Prize", 6, 64},
    {"JubileeDraw.example eXtremelotto Second and Third Prizes", 7, 64},
    {"GoldenGlobeLotto.example $1 Billion and RollingBall.example $100,000,000", 7, 77},
    {"BonanzaBalls.example AutoLotto and BigLotto ", 6, 60},
    {"maplepicks.example", 7, 51},
    {"EZWin Lotto", 7, 56},
    {"tristatedraw.example", 6, 94},
    {"www.worldwidelotto.example", 6, 69},
    {"FreeWorldLottery", 7, 49},
};

}  // namespace

LotteryCatalogue BuildCatalogue() {
  LotteryCatalogue catalogue;
  catalogue.reserve(std::size(kRows));
  for (const Row& row : kRows) catalogue.push_back({row.label, row.picks, row.pool});
  return catalogue;
}

std::vector<std::size_t> CatalogueListOrder(const LotteryCatalogue& catalogue) {
  std::vector<std::size_t> order(catalogue.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return LessIgnoringCase(catalogue[a].label, catalogue[b].label);
  });
  return order;
}

}  // namespace numbrado
