#include "FileLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace numbrado {
namespace {

// How often a waiting writer looks again; a Close waits behind another
// Close, which takes milliseconds.
constexpr std::chrono::milliseconds kRetry{5};

// The lock file, opened without following a link and without blocking on a
// pipe; -1 for anything but a plain file.
int OpenLockFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// Whether the path still names the file behind fd: a holder removes the
// file as it lets go, so a lock won on a file already removed is no lock.
bool StillThere(int fd, const std::string& path) {
  struct stat held {}, named {};
  return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 &&
         held.st_dev == named.st_dev && held.st_ino == named.st_ino;
}

}  // namespace

bool FileLock::Take(const std::string& path, std::chrono::milliseconds wait) {
  Release();
  const auto deadline = std::chrono::steady_clock::now() + wait;
  for (;;) {
    const int fd = OpenLockFile(path);
    if (fd < 0) return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (StillThere(fd, path)) {
        path_ = path;
        fd_ = fd;
        return true;
      }
      ::close(fd);
      if (std::chrono::steady_clock::now() >= deadline) return false;
      continue;
    }
    const bool busy = errno == EWOULDBLOCK;
    ::close(fd);
    if (!busy || std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kRetry);
  }
}

void FileLock::Release() {
  if (fd_ < 0) return;
  // Removed while still held, so no one can take a lock on it in between.
  ::unlink(path_.c_str());
  ::close(fd_);
  fd_ = -1;
  path_.clear();
}

}  // namespace numbrado
