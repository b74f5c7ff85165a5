// A lock between processes on a file of its own, "<profile>.lock": an
// advisory lock on that file, which the system frees when its holder dies.
// The holder removes the file when it lets go; a file left by a holder that
// was killed is taken over by the next one, which removes it in turn.
#pragma once

#include <chrono>
#include <string>

namespace numbrado {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;

  // Takes the lock at `path`, waiting at most `wait` for another holder;
  // false when it could not, or when something other than a file stands
  // there.
  bool Take(const std::string& path, std::chrono::milliseconds wait);
  // Removes the file and lets go; nothing when not held.
  void Release();

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace numbrado
