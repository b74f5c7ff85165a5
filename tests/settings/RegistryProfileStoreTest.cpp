// The registry store against the real registry (Wine's, in the Windows
// build): the shared contract, bytes and value types, key creation, a second
// program name, names matched without regard to case, and a missing per-user
// software key. Each test works under a company key of its own, deleted
// afterwards.
#include "RegistryProfileStore.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "ProfileStoreContract.h"

namespace numbrado {
namespace {

// The process id keeps test programs that run at the same time apart, and the counter keeps the
// worlds within one process apart: process 4120 gets QuillmoorTest-4120-1, then
// QuillmoorTest-4120-2.
std::string UniqueCompanyKey() {
  static int counter = 0;
  return "QuillmoorTest-" + std::to_string(GetCurrentProcessId()) + "-" + std::to_string(++counter);
}

// Gives null when the key cannot be opened; otherwise the caller owns the handle and must close
// it.
HKEY Software() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, KEY_READ | KEY_WRITE, &key) != ERROR_SUCCESS)
    return nullptr;
  return key;
}

class RegistryWorld : public ProfileWorld {
 public:
  RegistryWorld() : company_(UniqueCompanyKey()) {}
  ~RegistryWorld() override {
    if (HKEY software = Software()) {
      // Given a subkey name, this removes that key itself along with everything below it. Being in
      // a destructor, it also runs when a failed ASSERT ends a test early.
      RegDeleteTreeA(software, company_.c_str());
      RegCloseKey(software);
    }
  }
  // A copy would carry the same company key, and whichever object died first would delete the
  // other's data.
  RegistryWorld(const RegistryWorld&) = delete;
  RegistryWorld& operator=(const RegistryWorld&) = delete;

  std::unique_ptr<ProfileStore> Open(const std::string& applicationName) override {
    // Stores opened from one world share its company key, so a later one finds what an earlier one
    // wrote under the same application name.
    return std::make_unique<RegistryProfileStore>(company_, applicationName);
  }
  const std::string& Company() const { return company_; }

 private:
  std::string company_;
};

// The factory draws a new company key on each call, so worlds made by separate calls share no
// values.
INSTANTIATE_TEST_SUITE_P(Registry, ProfileStoreContract,
                         ::testing::Values(ProfileStoreKind{
                             "Registry", [] { return std::make_unique<RegistryWorld>(); }}),
                         ProfileStoreKindName);

class RegistryProfileStoreTest : public ::testing::Test {
 protected:
  // software\<company>\Numbrado[\section], as the store would reach it.
  std::string KeyPath(const std::string& section = "") const {
    std::string path = "software\\" + world_.Company() + "\\Numbrado";
    if (!section.empty()) path += "\\" + section;
    return path;
  }
  // How many values the key at `path` holds; 99 when it cannot be opened.
  DWORD ValueCount(const std::string& path) const {
    HKEY key = nullptr;
    DWORD values = 99;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
    RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr,
                     nullptr, nullptr, nullptr);
    RegCloseKey(key);
    return values;
  }
  bool KeyExists(const std::string& path) const {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    RegCloseKey(key);
    return true;
  }
  // Writes past the store, straight into the registry. Missing keys along the path are created, so
  // a test may call this before the store has touched anything. The return type must stay void
  // because ASSERT_EQ returns without a value.
  void SetRaw(const std::string& section, const char* entry, DWORD type, const std::vector<BYTE>& data) {
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, nullptr,
                              REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegSetValueExA(key, entry, 0, type, data.data(), static_cast<DWORD>(data.size())),
              ERROR_SUCCESS);
    RegCloseKey(key);
  }
  DWORD RawType(const std::string& section, const char* entry, std::vector<BYTE>& data) const {
    // On the way in, size is the room in the buffer; on success the query replaces it with the
    // number of bytes stored. A value longer than 64 bytes fails the query and is reported like a
    // missing one: REG_NONE and empty data.
    DWORD type = 0, size = 64;
    data.assign(size, 0);
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, KeyPath(section).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
      return REG_NONE;
    const LONG result = RegQueryValueExA(key, entry, nullptr, &type, data.data(), &size);
    RegCloseKey(key);
    data.resize(result == ERROR_SUCCESS ? size : 0);
    return result == ERROR_SUCCESS ? type : REG_NONE;
  }

  // Must be declared before store_, whose initializer asks it for the company key. Destruction
  // runs in reverse, so the store is gone before the tree is deleted.
  RegistryWorld world_;
  RegistryProfileStore store_{world_.Company(), "Numbrado"};
};

TEST_F(RegistryProfileStoreTest, WritesAFourByteDwordLeastSignificantFirst) {
  ASSERT_TRUE(store_.WriteInt("NumbradoDlg.cpp", "left", -8));
  std::vector<BYTE> data;
  EXPECT_EQ(RawType("NumbradoDlg.cpp", "left", data), static_cast<DWORD>(REG_DWORD));
  // In two's complement -8 is 0xFFFFFFF8, so the lowest byte, F8, comes first.
  EXPECT_EQ(data, (std::vector<BYTE>{0xF8, 0xFF, 0xFF, 0xFF}));
  // The earlier value's type does not matter: it is replaced.
  SetRaw("", "Polls", REG_SZ, {'1', '2', '3', '4', '5', 0});
  ASSERT_TRUE(store_.WriteInt("", "Polls", 7));
  EXPECT_EQ(RawType("", "Polls", data), static_cast<DWORD>(REG_DWORD));
  EXPECT_EQ(data, (std::vector<BYTE>{7, 0, 0, 0}));
}

// The type is not examined: exactly four bytes are the number, any other
// size is the default.
TEST_F(RegistryProfileStoreTest, FourBytesOfAnyTypeAreTheNumber) {
  struct Row {
    const char* why;
    DWORD type;
    std::vector<BYTE> data;
    std::uint32_t expected;  // default 1
  };
  // Worked through for the text row: 'a', 'b', 'c', NUL are 61 62 63 00, and with the lowest byte
  // first that is 0x00636261. No four-byte row yields 1, so a result of 1 can only be the default;
  // a qword cut to its low half would show up as 5.
  const Row rows[] = {
      {"a dword", REG_DWORD, {5, 0, 0, 0}, 5},
      {"four binary bytes", REG_BINARY, {0x78, 0x56, 0x34, 0x12}, 0x12345678u},
      {"a three-letter text with its NUL", REG_SZ, {'a', 'b', 'c', 0}, 0x00636261u},
      {"a big-endian dword, still read least significant first", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}, 0x01000000u},
      {"a longer text", REG_SZ, {'1', '2', '3', '4', '5', 0}, 1},
      {"a qword", REG_QWORD, {5, 0, 0, 0, 0, 0, 0, 0}, 1},
      {"two bytes", REG_BINARY, {5, 0}, 1},
      {"no bytes", REG_BINARY, {}, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // Each row overwrites the same value, type and size included.
    SetRaw("", "Polls", row.type, row.data);
    EXPECT_EQ(store_.GetInt("", "Polls", 1), row.expected);
  }
}

TEST_F(RegistryProfileStoreTest, AFirstReadCreatesTheKeysAndNoValues) {
  // Constructing the store must not create keys by itself; only the reads below do.
  EXPECT_FALSE(KeyExists(KeyPath()));
  EXPECT_EQ(store_.GetInt("NumbradoDlg.cpp", "left", 0), 0u);
  EXPECT_EQ(store_.GetInt("", "Lottery", 0), 0u);
  EXPECT_TRUE(KeyExists(KeyPath()));
  EXPECT_TRUE(KeyExists(KeyPath("NumbradoDlg.cpp")));
  std::vector<BYTE> data;
  EXPECT_EQ(RawType("", "Lottery", data), static_cast<DWORD>(REG_NONE));
}

TEST_F(RegistryProfileStoreTest, ASectionWithABackslashIsRefusedAndCreatesNothing) {
  EXPECT_FALSE(store_.WriteInt("NumbradoDlg.cpp\\deeper", "left", 5));
  EXPECT_EQ(store_.GetInt("NumbradoDlg.cpp\\deeper", "left", 1), 1u);
  // The registry takes a backslash as a path separator, so an unrefused write would have created
  // this key as the parent of "deeper".
  EXPECT_FALSE(KeyExists(KeyPath("NumbradoDlg.cpp")));
  // The same rule is checked for the company name, and below it for an empty application name.
  RegistryProfileStore nested(world_.Company() + "\\Other", "Numbrado");
  EXPECT_FALSE(nested.WriteInt("", "Polls", 5));
  RegistryProfileStore unnamed(world_.Company(), "");
  EXPECT_FALSE(unnamed.WriteInt("", "Polls", 5));
  EXPECT_EQ(unnamed.GetInt("", "Polls", 1), 1u);
}

TEST_F(RegistryProfileStoreTest, AnotherApplicationNameGetsKeysOfItsOwn) {
  ASSERT_TRUE(store_.WriteInt("", "Polls", 5));
  RegistryProfileStore renamed(world_.Company(), "Numbrado2");
  // Reading through the first program's key would give 5 instead of the default.
  EXPECT_EQ(renamed.GetInt("", "Polls", 1), 1u);
  EXPECT_EQ(renamed.GetInt("NumbradoDlg.cpp", "left", 0), 0u);
  EXPECT_TRUE(KeyExists("software\\" + world_.Company() + "\\Numbrado2\\NumbradoDlg.cpp"));
  ASSERT_TRUE(renamed.WriteInt("", "Polls", 9));
  EXPECT_EQ(store_.GetInt("", "Polls", 1), 5u);
  // Section keys are subkeys and do not enter into this count.
  EXPECT_EQ(ValueCount(KeyPath()), 1u) << "Polls alone";
}

TEST_F(RegistryProfileStoreTest, KeyAndValueNamesMatchWithoutRegardToCase) {
  ASSERT_TRUE(store_.WriteInt("NumbradoDlg.cpp", "left", 44));
  RegistryProfileStore shouting(world_.Company(), "NUMBRADO");
  EXPECT_EQ(shouting.GetInt("numbradodlg.CPP", "LEFT", 0), 44u);
}

// With HKEY_CURRENT_USER pointing at a key that has no "software" key, every
// operation gives up: reads give the default, writes false, and nothing is
// created ("software" is opened, never created).
TEST_F(RegistryProfileStoreTest, WithoutASoftwareKeyReadsGiveDefaultsAndWritesAreLost) {
  HKEY emptyUser = nullptr;
  // Made before the override, while the path still resolves under the real user key, and placed
  // below the company key so that the world's destructor removes it too.
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, ("software\\" + world_.Company() + "\\EmptyUser").c_str(),
                            0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                            &emptyUser, nullptr),
            ERROR_SUCCESS);
  // The override holds for the whole process, so only the two store calls run under it; their
  // results are kept and checked after it is lifted.
  ASSERT_EQ(RegOverridePredefKey(HKEY_CURRENT_USER, emptyUser), ERROR_SUCCESS);
  const std::uint32_t read = store_.GetInt("", "Polls", 77);
  const bool written = store_.WriteInt("NumbradoDlg.cpp", "left", 1);
  // Null restores the normal mapping. Without it the world's destructor would look for "software"
  // under the empty key and leave the test keys behind.
  RegOverridePredefKey(HKEY_CURRENT_USER, nullptr);

  EXPECT_EQ(read, 77u);
  EXPECT_FALSE(written);
  // Starts at 99 so that a failed query cannot pass for zero subkeys.
  DWORD subKeys = 99;
  RegQueryInfoKeyA(emptyUser, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr, nullptr,
                   nullptr, nullptr, nullptr);
  EXPECT_EQ(subKeys, 0u);
  RegCloseKey(emptyUser);
}

}  // namespace
}  // namespace numbrado
