// The registry profile against Wine's real registry, beyond what
// tests/settings/RegistryProfileStoreTest.cpp checks there (the shared
// contract, bytes and value types, key creation): the per-user software key
// missing, key names matched without regard to case, and a second program
// name with keys of its own.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "RegistryProfileStore.h"

namespace numbrado {
namespace {

constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;
constexpr const char* kPickerSection = "NumbradoDlg.cpp";

// A company key of its own for each test, so that test programs running side
// by side never share values; deleted with everything under it at the end.
class ScopedCompanyKey {
 public:
  ScopedCompanyKey() {
    static std::atomic<int> counter{0};
    name_ = "NumbradoWinTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
  }
  ~ScopedCompanyKey() {
    HKEY software = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, kAccess, &software) != ERROR_SUCCESS) return;
    RegDeleteTreeA(software, name_.c_str());
    RegDeleteKeyA(software, name_.c_str());
    RegCloseKey(software);
  }
  ScopedCompanyKey(const ScopedCompanyKey&) = delete;
  ScopedCompanyKey& operator=(const ScopedCompanyKey&) = delete;

  const std::string& Name() const { return name_; }
  std::string Path() const { return "software\\" + name_; }

 private:
  std::string name_;
};

// A key below HKEY_CURRENT_USER, opened (never created) for the checks.
class OpenedKey {
 public:
  explicit OpenedKey(const std::string& path) {
    rc_ = RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, kAccess, &key_);
  }
  ~OpenedKey() {
    if (rc_ == ERROR_SUCCESS) RegCloseKey(key_);
  }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;

  bool Exists() const { return rc_ == ERROR_SUCCESS; }
  DWORD ValueCount() const {
    DWORD values = 0;
    RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    return values;
  }

 private:
  LONG rc_;
  HKEY key_ = nullptr;
};

class RegistryStoreTest : public ::testing::Test {
 protected:
  ScopedCompanyKey company_;
  RegistryProfileStore store_{company_.Name(), "Numbrado"};
};

TEST_F(RegistryStoreTest, AnotherApplicationNameGetsKeysOfItsOwn) {
  ASSERT_TRUE(store_.WriteInt("", "Polls", 5));
  RegistryProfileStore renamed(company_.Name(), "Numbrado2");
  EXPECT_EQ(renamed.GetInt("", "Polls", 1), 1u);
  EXPECT_EQ(renamed.GetInt(kPickerSection, "left", 0), 0u);
  EXPECT_TRUE(OpenedKey(company_.Path() + "\\Numbrado2\\" + kPickerSection).Exists());
  ASSERT_TRUE(renamed.WriteInt("", "Polls", 9));
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 5u);
  EXPECT_EQ(OpenedKey(company_.Path() + "\\Numbrado").ValueCount(), 1u) << "Polls alone";
}

TEST_F(RegistryStoreTest, KeyAndValueNamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(store_.WriteInt(kPickerSection, "left", 44));
  RegistryProfileStore shouting(company_.Name(), "NUMBRADO");
  EXPECT_EQ(shouting.GetInt("numbradodlg.CPP", "LEFT", 0), 44u);
}

// With HKEY_CURRENT_USER pointing at a key that has no "software" key, every
// operation gives up: reads give the default, writes false, and nothing is
// created ("software" is opened, never created).
TEST_F(RegistryStoreTest, WithoutASoftwareKeyReadsGiveDefaultsAndWritesAreLost) {
  HKEY emptyUser = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, (company_.Path() + "\\EmptyUser").c_str(), 0, nullptr,
                            REG_OPTION_NON_VOLATILE, kAccess, nullptr, &emptyUser, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, emptyUser), ERROR_SUCCESS);
  const std::uint32_t read = store_.GetInt("", "Polls", 77);
  const bool written = store_.WriteInt(kPickerSection, "left", 1);
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);

  EXPECT_EQ(read, 77u);
  EXPECT_FALSE(written);
  DWORD subKeys = 99;
  RegQueryInfoKeyA(emptyUser, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  EXPECT_EQ(subKeys, 0u);
  RegCloseKey(emptyUser);
}

}  // namespace
}  // namespace numbrado
