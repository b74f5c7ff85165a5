// The profile on Linux: one INI file per application,
// $XDG_CONFIG_HOME/<company>/<application>.ini, in a reader and writer of
// our own (IniFile.h). No Qt header here, so the application code stays
// free of Qt.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "IniFile.h"
#include "ProfileStore.h"

namespace numbrado {

class NewFile;

class QtProfileStore : public ProfileStore {
 public:
  // Called at each step of a write with its name ("locked", "written",
  // "synced", "replaced"), so that a test can stop the writer exactly there.
  using StepHook = std::function<void(const char* step)>;

  // The file's place is fixed here, once, from the environment.
  QtProfileStore(const std::string& companyKey, const std::string& applicationName,
                 StepHook onStep = nullptr);

  std::uint32_t GetInt(const std::string& section, const std::string& entry,
                       std::uint32_t defaultValue) override;
  bool WriteInt(const std::string& section, const std::string& entry, std::int32_t value) override;
  // A batch's values go into the file together, with one replace.
  void BeginBatch() override;
  bool CommitBatch() override;

  // The profile file, in the file system's encoding; empty when the names
  // given at set-up cannot name a file, and then every operation fails.
  const std::string& FilePath() const { return filePath_; }

 private:
  // One locked replace of the file with `values` set in it.
  bool Store(const std::vector<IniValue>& values);
  // The new version of `target` with the values set, written beside it and
  // flushed; the old file untouched.
  bool WriteReplacement(const std::string& target, const std::vector<IniValue>& values,
                        NewFile& replacement);
  void Step(const char* name) const;

  std::string filePath_;
  StepHook onStep_;
  int batchDepth_ = 0;
  std::vector<IniValue> pending_;
};

// $XDG_CONFIG_HOME when it is an absolute path, ~/.config otherwise.
std::string ConfigHome();

}  // namespace numbrado
