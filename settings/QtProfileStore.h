// The profile on Linux: one INI file per application,
// $XDG_CONFIG_HOME/<company>/<application>.ini, read and written through
// QSettings. No Qt header here, so the application code stays free of Qt.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ProfileStore.h"

namespace numbrado {

class QtProfileStore : public ProfileStore {
 public:
  // The file's place is fixed here, once, from the environment.
  QtProfileStore(const std::string& companyKey, const std::string& applicationName);

  std::uint32_t GetInt(const std::string& section, const std::string& entry,
                       std::uint32_t defaultValue) override;
  bool WriteInt(const std::string& section, const std::string& entry, std::int32_t value) override;
  // A batch's values are merged into the file together, with one replace.
  void BeginBatch() override;
  bool CommitBatch() override;

  // The profile file, in the file system's encoding; empty when the names
  // given at set-up cannot name a file, and then every operation fails.
  const std::string& FilePath() const { return filePath_; }

  struct Value {
    std::string section, entry;
    std::int32_t value;
  };

 private:
  // One locked, checked replace of the file with `values` merged in.
  bool Store(const std::vector<Value>& values);

  std::string filePath_;
  int batchDepth_ = 0;
  std::vector<Value> pending_;
};

// For tests: called at each step of a write, with its name ("locked",
// "written", "synced", "replaced"), so that a test can stop the writer
// exactly there. Null: nothing is called.
using ProfileWriteStepHook = void (*)(const char* step);
void SetProfileWriteStepHook(ProfileWriteStepHook hook);

// $XDG_CONFIG_HOME when it is an absolute path, ~/.config otherwise.
std::string ConfigHome();

}  // namespace numbrado
