// What every profile store promises, whatever holds the values. A test file
// instantiates the suite once per store kind:
//
//   INSTANTIATE_TEST_SUITE_P(Registry, ProfileStoreContract,
//                            ::testing::Values(ProfileStoreKind{"Registry", MakeRegistryWorld}),
//                            ProfileStoreKindName);
//
// Include it in one test file per program only: it defines the tests.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "ProfileStore.h"

namespace numbrado {

// One isolated profile per test: stores opened on the same application name
// share their values, as two runs of the program do; the world removes
// everything it made when it goes.
class ProfileWorld {
 public:
  virtual ~ProfileWorld() = default;
  virtual std::unique_ptr<ProfileStore> Open(const std::string& applicationName) = 0;
};

struct ProfileStoreKind {
  std::string name;
  std::function<std::unique_ptr<ProfileWorld>()> makeWorld;
};

inline std::string ProfileStoreKindName(const ::testing::TestParamInfo<ProfileStoreKind>& info) {
  return info.param.name;
}

inline constexpr const char* kPickerSection = "NumbradoDlg.cpp";

class ProfileStoreContract : public ::testing::TestWithParam<ProfileStoreKind> {
 protected:
  void SetUp() override {
    world_ = GetParam().makeWorld();
    ASSERT_NE(world_, nullptr);
    store_ = world_->Open("Numbrado");
    ASSERT_NE(store_, nullptr);
  }
  void TearDown() override {
    store_.reset();
    world_.reset();
  }

  std::unique_ptr<ProfileWorld> world_;
  std::unique_ptr<ProfileStore> store_;
};

struct ProfileSlot {
  const char* section;
  const char* entry;
};

// Every value the program keeps, in the sections where it keeps them.
inline constexpr ProfileSlot kProgramSlots[] = {
    {"", "Lottery"},          {"", "Algorithm"},         {"", "Polls"},
    {"", "left"},             {"", "top"},               {"", "right"},
    {"", "bottom"},           {kPickerSection, "left"},  {kPickerSection, "top"},
    {kPickerSection, "right"}, {kPickerSection, "bottom"},
};

TEST_P(ProfileStoreContract, AbsentValuesGiveTheirDefault) {
  const std::uint32_t defaults[] = {0, 1, 16, 0x7FFFFFFFu, 0xFFFFFFFFu};
  for (const auto& slot : kProgramSlots) {
    for (const auto d : defaults) {
      SCOPED_TRACE(::testing::Message() << '"' << slot.section << "\" " << slot.entry << " default " << d);
      EXPECT_EQ(store_->GetInt(slot.section, slot.entry, d), d);
    }
  }
}

TEST_P(ProfileStoreContract, AValueComesBackAsTheSame32Bits) {
  struct Row {
    const char* section;
    const char* entry;
    std::int32_t written;
    std::uint32_t readUnsigned;
  };
  const Row rows[] = {
      {kPickerSection, "left", -8, 4294967288u},  // a window left of the primary screen
      {"", "Lottery", -1, 4294967295u},          // selects the last lottery
      {"", "Polls", 0, 0u},
      {"", "Algorithm", 2, 2u},
      {"", "bottom", INT32_MIN, 0x80000000u},
      {kPickerSection, "right", INT32_MAX, 0x7FFFFFFFu},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << '"' << row.section << "\" " << row.entry << " = " << row.written);
    ASSERT_TRUE(store_->WriteInt(row.section, row.entry, row.written));
    const std::uint32_t bits = store_->GetInt(row.section, row.entry, 12345);
    EXPECT_EQ(bits, row.readUnsigned);
    EXPECT_EQ(static_cast<std::int32_t>(bits), row.written);
    // Another run of the program reads the same bits.
    EXPECT_EQ(world_->Open("Numbrado")->GetInt(row.section, row.entry, 12345), row.readUnsigned);
  }
}

TEST_P(ProfileStoreContract, AWriteReplacesTheEarlierValueAndNothingElse) {
  ASSERT_TRUE(store_->WriteInt("", "Polls", 300));
  ASSERT_TRUE(store_->WriteInt("", "Lottery", 4));
  ASSERT_TRUE(store_->WriteInt("", "Polls", 7));
  EXPECT_EQ(store_->GetInt("", "Polls", 1), 7u);
  EXPECT_EQ(store_->GetInt("", "Lottery", 0), 4u);
}

TEST_P(ProfileStoreContract, TheEmptySectionAndThePickerSectionAreKeptApart) {
  // The About box keeps its rectangle in the empty section, the picker in its own.
  const char* const entries[] = {"left", "top", "right", "bottom"};
  std::int32_t v = 100;
  for (const char* entry : entries) {
    ASSERT_TRUE(store_->WriteInt("", entry, v));
    ASSERT_TRUE(store_->WriteInt(kPickerSection, entry, -v));
    ++v;
  }
  v = 100;
  for (const char* entry : entries) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(static_cast<std::int32_t>(store_->GetInt("", entry, 0)), v);
    EXPECT_EQ(static_cast<std::int32_t>(store_->GetInt(kPickerSection, entry, 0)), -v);
    ++v;
  }
  // A value named like the picker's section is not the section.
  EXPECT_EQ(store_->GetInt("", kPickerSection, 55), 55u);
  ASSERT_TRUE(store_->WriteInt("", kPickerSection, 9));
  EXPECT_EQ(store_->GetInt(kPickerSection, "left", 0), static_cast<std::uint32_t>(-100));
}

TEST_P(ProfileStoreContract, AnotherApplicationNameStartsWithDefaults) {
  for (const auto& slot : kProgramSlots) ASSERT_TRUE(store_->WriteInt(slot.section, slot.entry, 42));
  auto renamed = world_->Open("Sortilex");
  for (const auto& slot : kProgramSlots) {
    SCOPED_TRACE(::testing::Message() << '"' << slot.section << "\" " << slot.entry);
    EXPECT_EQ(renamed->GetInt(slot.section, slot.entry, 3), 3u);
  }
  ASSERT_TRUE(renamed->WriteInt("", "Polls", 9));
  EXPECT_EQ(store_->GetInt("", "Polls", 1), 42u);
  EXPECT_EQ(renamed->GetInt("", "Polls", 1), 9u);
}

TEST_P(ProfileStoreContract, AChangeMadeBetweenTwoOperationsIsSeenByTheSecond) {
  auto other = world_->Open("Numbrado");  // a second copy of the program
  EXPECT_EQ(store_->GetInt("", "Polls", 1), 1u);
  ASSERT_TRUE(other->WriteInt("", "Polls", 5));
  EXPECT_EQ(store_->GetInt("", "Polls", 1), 5u);
  ASSERT_TRUE(store_->WriteInt("", "Polls", 6));
  EXPECT_EQ(other->GetInt("", "Polls", 1), 6u);
  // The copy closed last wins for what it wrote; the rest survives.
  ASSERT_TRUE(other->WriteInt(kPickerSection, "left", 11));
  ASSERT_TRUE(store_->WriteInt(kPickerSection, "left", 22));
  ASSERT_TRUE(other->WriteInt("", "Lottery", 3));
  EXPECT_EQ(store_->GetInt(kPickerSection, "left", 0), 22u);
  EXPECT_EQ(store_->GetInt("", "Lottery", 0), 3u);
  EXPECT_EQ(store_->GetInt("", "Polls", 0), 6u);
}

// Close writes its values as one batch: whenever each value reaches the
// store, all of them are there once the batch is committed, later writes of
// an entry winning, and reads in between see them.
TEST_P(ProfileStoreContract, ABatchStoresEveryValueByItsCommit) {
  ASSERT_TRUE(store_->WriteInt("", "Polls", 9));
  store_->BeginBatch();
  std::int32_t v = -3;
  for (const auto& slot : kProgramSlots) EXPECT_TRUE(store_->WriteInt(slot.section, slot.entry, v++));
  EXPECT_TRUE(store_->WriteInt("", "Lottery", 77));  // the later write of an entry wins
  EXPECT_EQ(store_->GetInt("", "Lottery", 0), 77u);
  EXPECT_EQ(store_->GetInt(kPickerSection, "bottom", 0), static_cast<std::uint32_t>(v - 1));
  store_->BeginBatch();  // nested: only the outer commit counts
  EXPECT_TRUE(store_->WriteInt("", "Polls", 12));
  EXPECT_TRUE(store_->CommitBatch());
  EXPECT_TRUE(store_->CommitBatch());

  auto other = world_->Open("Numbrado");
  v = -3;
  for (const auto& slot : kProgramSlots) {
    SCOPED_TRACE(::testing::Message() << '"' << slot.section << "\" " << slot.entry);
    const std::int32_t expected = std::string(slot.entry) == "Lottery" ? 77
                                  : std::string(slot.entry) == "Polls" ? 12
                                                                       : v;
    EXPECT_EQ(static_cast<std::int32_t>(other->GetInt(slot.section, slot.entry, 5)), expected);
    ++v;
  }
  // After the batch, writes are stored one by one again; an empty batch changes nothing.
  ASSERT_TRUE(store_->WriteInt("", "Algorithm", 2));
  EXPECT_EQ(other->GetInt("", "Algorithm", 0), 2u);
  store_->BeginBatch();
  EXPECT_TRUE(store_->CommitBatch());
  EXPECT_EQ(other->GetInt("", "Polls", 0), 12u);
  {
    ProfileStore::Batch batch(*store_);
    ASSERT_TRUE(store_->WriteInt("", "Polls", 13));
  }
  EXPECT_EQ(other->GetInt("", "Polls", 0), 13u);
}

// Section and entry names are data: whatever they hold, a store either keeps
// the value under exactly that name or refuses it, and never reaches a
// neighbouring section, key or file.
TEST_P(ProfileStoreContract, NamesThatLookLikePathsNeverReachAnotherPlace) {
  const ProfileSlot sentinels[] = {
      {"", "Polls"}, {"", "a"}, {"", "b"}, {"a", "b"}, {"a", "x"}, {"b", "x"},
      {kPickerSection, "left"}, {"", "left"},
  };
  for (const auto& s : sentinels) ASSERT_TRUE(store_->WriteInt(s.section, s.entry, 7));

  const ProfileSlot hostile[] = {
      {"a/b", "x"},   {"a\\b", "x"},   {"a/", "x"},       {"/a", "x"},  {"\\a", "x"},
      {"/", "x"},     {"\\", "x"},     {"..", "x"},       {"../a", "x"}, {"..\\a", "x"},
      {"a//b", "x"},  {"", "a/b"},     {"", "a\\b"},      {"a", "b/x"}, {"", "../Polls"},
      {"", ".."},     {"%2F", "x"},    {"General", "left"}, {"a", ""},   {"", ""},
  };
  std::int32_t value = 1000;
  for (const auto& h : hostile) {
    SCOPED_TRACE(::testing::Message() << "section \"" << h.section << "\" entry \"" << h.entry << '"');
    if (store_->WriteInt(h.section, h.entry, value)) {
      EXPECT_EQ(store_->GetInt(h.section, h.entry, 0), static_cast<std::uint32_t>(value));
    } else {
      EXPECT_EQ(store_->GetInt(h.section, h.entry, 0), 0u);
    }
    for (const auto& s : sentinels) {
      SCOPED_TRACE(::testing::Message() << "sentinel \"" << s.section << "\" " << s.entry);
      EXPECT_EQ(store_->GetInt(s.section, s.entry, 0), 7u);
    }
    ++value;
  }
  // Names kept side by side stay distinct.
  value = 1000;
  for (const auto& h : hostile) {
    SCOPED_TRACE(::testing::Message() << "section \"" << h.section << "\" entry \"" << h.entry << '"');
    const std::uint32_t got = store_->GetInt(h.section, h.entry, 0);
    EXPECT_TRUE(got == 0u || got == static_cast<std::uint32_t>(value)) << got;
    ++value;
  }
}

}  // namespace numbrado
