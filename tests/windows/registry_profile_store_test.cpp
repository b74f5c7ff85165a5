// The registry profile against Wine's real registry: the shared contract,
// then what only the registry shows (value types, bytes, created keys).
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ProfileStoreContract.h"
#include "RegistryProfileStore.h"

namespace numbrado {
namespace {

constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;

// A company key of its own for each world, so that test programs running side
// by side never share values; deleted with everything under it at the end.
std::string UniqueCompanyKey() {
  static std::atomic<int> counter{0};
  return "NumbradoTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

LONG DeleteCompanyKey(const std::string& company) {
  HKEY software = nullptr;
  LONG rc = RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, kAccess, &software);
  if (rc != ERROR_SUCCESS) return rc;
  rc = RegDeleteTreeA(software, company.c_str());
  if (rc == ERROR_SUCCESS) rc = RegDeleteKeyA(software, company.c_str());
  RegCloseKey(software);
  return rc;
}

class RegistryWorld final : public ProfileWorld {
 public:
  explicit RegistryWorld(std::string company = UniqueCompanyKey()) : company_(std::move(company)) {}
  ~RegistryWorld() override { DeleteCompanyKey(company_); }

  std::unique_ptr<ProfileStore> Open(const std::string& applicationName) override {
    return std::make_unique<RegistryProfileStore>(company_, applicationName);
  }
  const std::string& Company() const { return company_; }

 private:
  std::string company_;
};

INSTANTIATE_TEST_SUITE_P(Registry, ProfileStoreContract,
                         ::testing::Values(ProfileStoreKind{
                             "Registry", [] { return std::make_unique<RegistryWorld>(); }}),
                         ProfileStoreKindName);

// A key path below HKEY_CURRENT_USER, opened (never created) for the checks.
class OpenedKey {
 public:
  explicit OpenedKey(const std::string& path, HKEY root = HKEY_CURRENT_USER) {
    rc_ = RegOpenKeyExA(root, path.c_str(), 0, kAccess, &key_);
  }
  ~OpenedKey() {
    if (rc_ == ERROR_SUCCESS) RegCloseKey(key_);
  }
  OpenedKey(const OpenedKey&) = delete;
  OpenedKey& operator=(const OpenedKey&) = delete;

  bool Exists() const { return rc_ == ERROR_SUCCESS; }
  HKEY get() const { return key_; }

  DWORD ValueCount() const {
    DWORD values = 0;
    RegQueryInfoKeyA(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    return values;
  }
  // The raw value: its type and bytes; false when it is absent.
  bool Read(const std::string& name, DWORD& type, std::vector<BYTE>& bytes) const {
    DWORD size = 0;
    if (RegQueryValueExA(key_, name.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
      return false;
    bytes.resize(size);
    return RegQueryValueExA(key_, name.c_str(), nullptr, &type, bytes.data(), &size) == ERROR_SUCCESS;
  }
  void Write(const std::string& name, DWORD type, const std::vector<BYTE>& bytes) {
    ASSERT_EQ(RegSetValueExA(key_, name.c_str(), 0, type, bytes.data(),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
  }

 private:
  LONG rc_;
  HKEY key_ = nullptr;
};

class RegistryStoreTest : public ::testing::Test {
 protected:
  std::string AppKey() const { return "software\\" + world_.Company() + "\\Numbrado"; }

  RegistryWorld world_;
  std::unique_ptr<ProfileStore> store_ = world_.Open("Numbrado");
};

TEST_F(RegistryStoreTest, AFirstReadCreatesTheKeysAndStoresNoValue) {
  ASSERT_FALSE(OpenedKey("software\\" + world_.Company()).Exists());

  // The picker's start: its rectangle, then the three settings.
  for (const char* entry : {"left", "top", "right", "bottom"})
    EXPECT_EQ(store_->GetInt(kPickerSection, entry, 0), 0u) << entry;
  EXPECT_EQ(store_->GetInt("", "Lottery", 0), 0u);
  EXPECT_EQ(store_->GetInt("", "Algorithm", 1), 1u);
  EXPECT_EQ(store_->GetInt("", "Polls", 1), 1u);

  const OpenedKey app(AppKey());
  const OpenedKey section(AppKey() + "\\" + kPickerSection);
  ASSERT_TRUE(app.Exists());
  ASSERT_TRUE(section.Exists());
  EXPECT_EQ(app.ValueCount(), 0u);
  EXPECT_EQ(section.ValueCount(), 0u);
}

TEST_F(RegistryStoreTest, ValuesAreFourByteDwordsLeastSignificantFirst) {
  struct Row {
    const char* section;
    const char* entry;
    std::int32_t value;
    std::vector<BYTE> bytes;
  };
  const Row rows[] = {
      {kPickerSection, "left", -8, {0xF8, 0xFF, 0xFF, 0xFF}},
      {"", "Polls", 300, {0x2C, 0x01, 0x00, 0x00}},
      {"", "Lottery", -1, {0xFF, 0xFF, 0xFF, 0xFF}},
      {"", "bottom", INT32_MIN, {0x00, 0x00, 0x00, 0x80}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(::testing::Message() << '"' << row.section << "\" " << row.entry);
    ASSERT_TRUE(store_->WriteInt(row.section, row.entry, row.value));
    const std::string path = *row.section ? AppKey() + "\\" + row.section : AppKey();
    const OpenedKey key(path);
    DWORD type = REG_NONE;
    std::vector<BYTE> bytes;
    ASSERT_TRUE(key.Read(row.entry, type, bytes));
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(bytes, row.bytes);
    EXPECT_EQ(static_cast<std::int32_t>(store_->GetInt(row.section, row.entry, 0)), row.value);
  }
}

// Values put there by hand or by another program: only the byte count counts.
TEST_F(RegistryStoreTest, FourBytesOfAnyTypeAreTheNumberAndOtherSizesTheDefault) {
  struct Row {
    const char* why;
    DWORD type;
    std::vector<BYTE> bytes;
    std::uint32_t expected;  // with the default 1
  };
  const Row rows[] = {
      {"binary of four bytes", REG_BINARY, {0x07, 0x00, 0x00, 0x00}, 7u},
      {"big-endian dword: its bytes are still read low first", REG_DWORD_BIG_ENDIAN,
       {0x00, 0x00, 0x01, 0x00}, 0x00010000u},
      {"text of three letters and its NUL", REG_SZ, {'a', 'b', 'c', 0}, 0x00636261u},
      {"longer text", REG_SZ, {'1', '2', '3', '4', '5', 0}, 1u},
      {"qword", REG_QWORD, {5, 0, 0, 0, 0, 0, 0, 0}, 1u},
      {"two bytes", REG_BINARY, {0x05, 0x00}, 1u},
      {"no bytes", REG_BINARY, {}, 1u},
  };
  store_->GetInt("", "Polls", 1);  // creates the key
  OpenedKey app(AppKey());
  ASSERT_TRUE(app.Exists());
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    app.Write("Polls", row.type, row.bytes);
    EXPECT_EQ(store_->GetInt("", "Polls", 1), row.expected);
  }
}

TEST_F(RegistryStoreTest, AWriteReplacesAValueOfAnotherType) {
  store_->GetInt("", "Polls", 1);
  OpenedKey app(AppKey());
  app.Write("Polls", REG_SZ, {'l', 'o', 'n', 'g', ' ', 't', 'e', 'x', 't', 0});
  ASSERT_TRUE(store_->WriteInt("", "Polls", 12));
  DWORD type = REG_NONE;
  std::vector<BYTE> bytes;
  ASSERT_TRUE(app.Read("Polls", type, bytes));
  EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(bytes, (std::vector<BYTE>{12, 0, 0, 0}));
}

TEST_F(RegistryStoreTest, AnotherApplicationNameGetsAKeyOfItsOwn) {
  ASSERT_TRUE(store_->WriteInt("", "Polls", 5));
  auto renamed = world_.Open("Numbrado2");
  EXPECT_EQ(renamed->GetInt("", "Polls", 1), 1u);
  ASSERT_TRUE(renamed->WriteInt(kPickerSection, "left", 3));
  EXPECT_TRUE(OpenedKey("software\\" + world_.Company() + "\\Numbrado2\\" + kPickerSection).Exists());
  EXPECT_EQ(OpenedKey(AppKey()).ValueCount(), 1u);  // Polls alone
}

TEST_F(RegistryStoreTest, KeyNamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(store_->WriteInt(kPickerSection, "left", 44));
  EXPECT_EQ(world_.Open("NUMBRADO")->GetInt("numbradodlg.CPP", "LEFT", 0), 44u);
}

// With HKEY_CURRENT_USER pointing at a key that has no "software" key, every
// operation gives up: reads give the default, writes false, and nothing is
// created ("software" is opened, never created).
TEST_F(RegistryStoreTest, WithoutASoftwareKeyReadsGiveDefaultsAndWritesAreLost) {
  const std::string emptyRoot = "software\\" + world_.Company() + "\\EmptyUser";
  HKEY root = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, emptyRoot.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                            kAccess, nullptr, &root, nullptr),
            ERROR_SUCCESS);
  ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, root), ERROR_SUCCESS);
  const std::uint32_t read = store_->GetInt("", "Polls", 77);
  const bool written = store_->WriteInt(kPickerSection, "left", 1);
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);

  EXPECT_EQ(read, 77u);
  EXPECT_FALSE(written);
  DWORD subKeys = 99;
  RegQueryInfoKeyA(root, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  EXPECT_EQ(subKeys, 0u);
  RegCloseKey(root);
}

}  // namespace
}  // namespace numbrado
