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
  using Key = std::pair<std::string, std::string>;

  std::uint32_t GetInt(const std::string& section, const std::string& entry,
                       std::uint32_t defaultValue) override {
    reads.push_back({section, entry});
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
      if (it->first == Key{section, entry}) return it->second;
    auto it = values.find({section, entry});
    return it == values.end() ? defaultValue : it->second;
  }
  bool WriteInt(const std::string& section, const std::string& entry,
                std::int32_t value) override {
    writes.push_back({section, entry});
    if (batchDepth_ > 0) {
      // Held back as a file store holds them, and lost with the batch.
      pending_.emplace_back(Key{section, entry}, static_cast<std::uint32_t>(value));
      return true;
    }
    if (failWrites) return false;
    values[{section, entry}] = static_cast<std::uint32_t>(value);
    return true;
  }
  void BeginBatch() override { ++batchDepth_; }
  bool CommitBatch() override {
    if (batchDepth_ == 0 || --batchDepth_ > 0) return true;
    auto pending = std::exchange(pending_, {});
    ++commits;
    if (failWrites) return false;
    for (const auto& [key, value] : pending) values[key] = value;
    return true;
  }
  bool InBatch() const { return batchDepth_ > 0; }

  std::map<Key, std::uint32_t> values;
  std::vector<Key> reads;   // in call order, for tests of the calling order
  std::vector<Key> writes;
  int commits = 0;          // outermost batches committed
  bool failWrites = false;

 private:
  int batchDepth_ = 0;
  std::vector<std::pair<Key, std::uint32_t>> pending_;
};

}  // namespace numbrado
