// The profile on Windows: HKEY_CURRENT_USER\software\<company>\<application>
// \<section>, one REG_DWORD per entry. Every operation opens the path afresh
// and closes it again, so nothing is held between operations. No Windows
// header here, so the application code stays free of Win32.
#pragma once

#include <string>

#include "ProfileStore.h"

namespace numbrado {

class RegistryProfileStore : public ProfileStore {
 public:
  RegistryProfileStore(std::string companyKey, std::string applicationName);

  std::uint32_t GetInt(const std::string& section, const std::string& entry,
                       std::uint32_t defaultValue) override;
  bool WriteInt(const std::string& section, const std::string& entry, std::int32_t value) override;
  // The registry has no replace of many values at once: a batch's values
  // are still written one by one, in order, as they come.
  void BeginBatch() override;
  bool CommitBatch() override;

 private:
  bool StaysInItsKey(const std::string& section, const std::string& entry) const;
  bool SetValue(const std::string& section, const std::string& entry, std::int32_t value);

  std::string companyKey_;
  std::string applicationName_;
  int batchDepth_ = 0;
  bool batchFailed_ = false;
};

}  // namespace numbrado
