// The six values the picker exchanges with its window.
#pragma once

#include <cstdint>
#include <string>

namespace numbrado {

// In exchange order: reading and writing both go pool, picks, output, seed,
// tickets, odds. The order decides which values survive a refused field.
struct PickerFields {
  std::uint32_t pool = 0;
  std::uint32_t picks = 0;
  std::string output;
  std::uint32_t seed = 0;
  std::uint32_t tickets = 1;
  std::string odds;
};

}  // namespace numbrado
