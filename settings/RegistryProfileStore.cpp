#include "RegistryProfileStore.h"

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <utility>

namespace numbrado {
namespace {

constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;  // 0x2001F

// One open key, closed on every way out.
class Key {
 public:
  Key() = default;
  ~Key() {
    if (handle_ != nullptr) RegCloseKey(handle_);
  }
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;

  HKEY get() const { return handle_; }
  PHKEY put() { return &handle_; }

 private:
  HKEY handle_ = nullptr;
};

bool CreateSubKey(HKEY parent, const std::string& name, Key& key) {
  return RegCreateKeyExA(parent, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                         nullptr, key.put(), nullptr) == ERROR_SUCCESS;
}

// "\" would reach a sub-key further down, and a NUL would cut the name short
// and reach a neighbour: such names are refused, never rewritten.
bool HasNoPath(const std::string& name) {
  return name.find_first_of(std::string("\\\0", 2)) == std::string::npos;
}

// software\company\application\section, created where missing; the empty
// section gives a second handle to the application key. Members close in
// reverse order.
struct SectionPath {
  Key software, company, application, section;

  bool Open(const std::string& companyKey, const std::string& applicationName,
            const std::string& sectionName) {
    return RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, kAccess, software.put()) == ERROR_SUCCESS &&
           CreateSubKey(software.get(), companyKey, company) &&
           CreateSubKey(company.get(), applicationName, application) &&
           CreateSubKey(application.get(), sectionName, section);
  }
};

}  // namespace

RegistryProfileStore::RegistryProfileStore(std::string companyKey, std::string applicationName)
    : companyKey_(std::move(companyKey)), applicationName_(std::move(applicationName)) {}

// An empty company or application name would put the values one level up.
bool RegistryProfileStore::StaysInItsKey(const std::string& section, const std::string& entry) const {
  return !companyKey_.empty() && !applicationName_.empty() && HasNoPath(companyKey_) &&
         HasNoPath(applicationName_) && HasNoPath(section) && HasNoPath(entry);
}

std::uint32_t RegistryProfileStore::GetInt(const std::string& section, const std::string& entry,
                                           std::uint32_t defaultValue) {
  if (!StaysInItsKey(section, entry)) return defaultValue;
  SectionPath path;
  if (!path.Open(companyKey_, applicationName_, section)) return defaultValue;
  // Room for exactly four bytes: a longer value fails with ERROR_MORE_DATA, a
  // shorter one reports its size; any type of four bytes is the number.
  BYTE data[4] = {};
  DWORD size = sizeof data;
  if (RegQueryValueExA(path.section.get(), entry.c_str(), nullptr, nullptr, data, &size) != ERROR_SUCCESS ||
      size != sizeof data) {
    return defaultValue;
  }
  return static_cast<std::uint32_t>(data[0]) | static_cast<std::uint32_t>(data[1]) << 8 |
         static_cast<std::uint32_t>(data[2]) << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

bool RegistryProfileStore::WriteInt(const std::string& section, const std::string& entry,
                                    std::int32_t value) {
  const bool written = SetValue(section, entry, value);
  if (!written && batchDepth_ > 0) batchFailed_ = true;
  return written;
}

void RegistryProfileStore::BeginBatch() {
  if (batchDepth_++ == 0) batchFailed_ = false;
}

bool RegistryProfileStore::CommitBatch() {
  if (batchDepth_ > 0) --batchDepth_;
  return !batchFailed_;
}

bool RegistryProfileStore::SetValue(const std::string& section, const std::string& entry,
                                    std::int32_t value) {
  if (!StaysInItsKey(section, entry)) return false;
  SectionPath path;
  if (!path.Open(companyKey_, applicationName_, section)) return false;
  const auto bits = static_cast<std::uint32_t>(value);
  const BYTE data[4] = {static_cast<BYTE>(bits), static_cast<BYTE>(bits >> 8),
                        static_cast<BYTE>(bits >> 16), static_cast<BYTE>(bits >> 24)};
  return RegSetValueExA(path.section.get(), entry.c_str(), 0, REG_DWORD, data, sizeof data) == ERROR_SUCCESS;
}

}  // namespace numbrado
