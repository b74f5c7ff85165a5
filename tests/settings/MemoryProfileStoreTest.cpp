/*
 * Runs the shared store contract on the in-memory store, then tests what the contract leaves out:
 * its logs, its refusal switch and its commit count. MemoryWorld holds the stores and Open gives
 * out thin views, so views of one name share values and a view can go without losing them; the
 * world must outlive its views.
 */
#include "MemoryProfileStore.h"

#include <map>

#include "ProfileStoreContract.h"

namespace numbrado {
namespace {

// Hands out views of one MemoryProfileStore per application name.
class MemoryWorld : public ProfileWorld {
 public:
  std::unique_ptr<ProfileStore> Open(const std::string& applicationName) override {
    // The first Open of a name creates an empty store here, so a new name starts with defaults.
    return std::make_unique<View>(stores_[applicationName]);
  }

 private:
  class View : public ProfileStore {
   public:
    explicit View(MemoryProfileStore& store) : store_(store) {}
    std::uint32_t GetInt(const std::string& section, const std::string& entry,
                         std::uint32_t defaultValue) override {
      return store_.GetInt(section, entry, defaultValue);
    }
    bool WriteInt(const std::string& section, const std::string& entry, std::int32_t value) override {
      return store_.WriteInt(section, entry, value);
    }
    // The batch belongs to the shared store, so it also takes in writes made through other views
    // of the same name.
    void BeginBatch() override { store_.BeginBatch(); }
    bool CommitBatch() override { return store_.CommitBatch(); }

   private:
    MemoryProfileStore& store_;
  };

  // A std::map keeps its elements in place when others are added, so the references in open views
  // stay valid.
  std::map<std::string, MemoryProfileStore> stores_;
};

INSTANTIATE_TEST_SUITE_P(Memory, ProfileStoreContract,
                         ::testing::Values(ProfileStoreKind{
                             "Memory", [] { return std::make_unique<MemoryWorld>(); }}),
                         ProfileStoreKindName);

TEST(MemoryProfileStore, RecordsReadsAndWritesInOrderAndCanRefuseWrites) {
  MemoryProfileStore store;
  store.failWrites = true;
  EXPECT_FALSE(store.WriteInt("", "Polls", 5));
  EXPECT_EQ(store.GetInt("", "Polls", 1), 1u);  // a refused write loses the value
  store.failWrites = false;
  EXPECT_TRUE(store.WriteInt("NumbradoDlg.cpp", "left", -8));
  EXPECT_EQ(store.GetInt("NumbradoDlg.cpp", "left", 0), 4294967288u);
  using Key = MemoryProfileStore::Key;
  // Refused writes are logged too, and so are reads that gave the default.
  EXPECT_EQ(store.writes, (std::vector<Key>{{"", "Polls"}, {"NumbradoDlg.cpp", "left"}}));
  EXPECT_EQ(store.reads, (std::vector<Key>{{"", "Polls"}, {"NumbradoDlg.cpp", "left"}}));
}

// Like a file store, a batch lands whole at its commit or not at all.
TEST(MemoryProfileStore, ABatchLandsAtItsCommitOrNotAtAll) {
  MemoryProfileStore store;
  store.BeginBatch();
  EXPECT_TRUE(store.WriteInt("", "Polls", 5));
  EXPECT_TRUE(store.InBatch());
  EXPECT_TRUE(store.values.empty());
  EXPECT_TRUE(store.CommitBatch());
  EXPECT_EQ(store.commits, 1);
  EXPECT_EQ(store.values.at({"", "Polls"}), 5u);

  store.failWrites = true;
  store.BeginBatch();
  // The refusal shows at the commit, not here; Polls then keeps 5 and Lottery its default.
  EXPECT_TRUE(store.WriteInt("", "Polls", 6));
  EXPECT_TRUE(store.WriteInt("", "Lottery", 2));
  EXPECT_FALSE(store.CommitBatch());
  EXPECT_EQ(store.GetInt("", "Polls", 1), 5u);
  EXPECT_EQ(store.GetInt("", "Lottery", 0), 0u);
}

}  // namespace
}  // namespace numbrado
