// The six values the picker exchanges with its window.
#pragma once

#include <cstdint>
#include <string>

#include "BatchText.h"

namespace numbrado {

// In exchange order: reading and writing both go pool, picks, output, seed,
// tickets, odds. The order decides which values survive a refused field.
// The output is only ever written: the window shows the batch the engine
// made, the same object, and nothing reads it back.
struct PickerFields {
  std::uint32_t pool = 0;
  std::uint32_t picks = 0;
  SharedBatch output = EmptyBatch();
  std::uint32_t seed = 0;
  std::uint32_t tickets = 1;
  std::string odds;
};

}  // namespace numbrado
