// A profile held in memory, for tests of the controller and the dialogs.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "ProfileStore.h"

namespace numbrado {

class MemoryProfileStore : public ProfileStore {
 public:
  std::uint32_t GetInt(const std::string& section, const std::string& entry,
                       std::uint32_t defaultValue) override {
    reads.push_back({section, entry});
    auto it = values.find({section, entry});
    return it == values.end() ? defaultValue : it->second;
  }
  bool WriteInt(const std::string& section, const std::string& entry,
                std::int32_t value) override {
    writes.push_back({section, entry});
    if (failWrites) return false;
    values[{section, entry}] = static_cast<std::uint32_t>(value);
    return true;
  }

  using Key = std::pair<std::string, std::string>;
  std::map<Key, std::uint32_t> values;
  std::vector<Key> reads;   // in call order, for tests of the calling order
  std::vector<Key> writes;
  bool failWrites = false;
};

}  // namespace numbrado
