// A new version of a file, written beside it under a name of its own and
// renamed over it only once every byte is known to be on the disk. Until
// then the old file stays as it was; a NewFile never committed is removed.
#pragma once

#include <string>
#include <string_view>

namespace numbrado {

class NewFile {
 public:
  // target: the file to replace, links already resolved.
  explicit NewFile(std::string target);
  ~NewFile();
  NewFile(const NewFile&) = delete;
  NewFile& operator=(const NewFile&) = delete;

  // Writes all of bytes after those written before, creating the file (with
  // the target's permissions, when there is one) at the first call; false on
  // any failure, a short write included.
  bool Write(std::string_view bytes);
  // Flushes the file to the disk; false when the data may not have reached it.
  bool Sync();
  // Syncs the file unless done and renames it over the target; false, and
  // the target untouched, when the data may not have reached the disk.
  bool ReplaceTarget();

  const std::string& Path() const { return path_; }

 private:
  bool Create();

  std::string target_;
  std::string path_;
  int fd_ = -1;
  bool synced_ = false;
  bool committed_ = false;
};

}  // namespace numbrado
