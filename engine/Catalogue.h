// The seventeen lottery formats offered in the lottery list.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace numbrado {

struct LotteryEntry {
  std::string label;
  std::uint32_t picks;
  std::uint32_t pool;
};

using LotteryCatalogue = std::vector<LotteryEntry>;

// The rows in their fixed order (catalogue index 0..16).
LotteryCatalogue BuildCatalogue();

// Catalogue rows in the order a sorted list shows them (ListOrder.h).
std::vector<std::size_t> CatalogueListOrder(const LotteryCatalogue& catalogue);

}  // namespace numbrado
