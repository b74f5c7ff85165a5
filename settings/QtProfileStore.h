// The profile on Linux: one INI file per application,
// $XDG_CONFIG_HOME/<company>/<application>.ini, read and written through
// QSettings. No Qt header here, so the application code stays free of Qt.
#pragma once

#include <string>

#include "ProfileStore.h"

namespace numbrado {

class QtProfileStore : public ProfileStore {
 public:
  // The file's place is fixed here, once, from the environment.
  QtProfileStore(const std::string& companyKey, const std::string& applicationName);

  std::uint32_t GetInt(const std::string& section, const std::string& entry,
                       std::uint32_t defaultValue) override;
  bool WriteInt(const std::string& section, const std::string& entry, std::int32_t value) override;

  // The profile file, in the file system's encoding; empty when the names
  // given at set-up cannot name a file, and then every operation fails.
  const std::string& FilePath() const { return filePath_; }

 private:
  std::string filePath_;
};

// $XDG_CONFIG_HOME when it is an absolute path, ~/.config otherwise.
std::string ConfigHome();

}  // namespace numbrado
