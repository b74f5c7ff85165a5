#include "NewFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <utility>

namespace numbrado {
namespace {

// Names unique within this process; O_EXCL keeps them apart from files of
// other processes and from leftovers of a crash.
std::string NextName(const std::string& target) {
  static std::atomic<unsigned> counter{0};
  return target + '.' + std::to_string(::getpid()) + '-' + std::to_string(++counter) + ".new";
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

}  // namespace

NewFile::NewFile(std::string target) : target_(std::move(target)) {}

NewFile::~NewFile() {
  if (fd_ >= 0) ::close(fd_);
  if (!path_.empty() && !committed_) ::unlink(path_.c_str());
}

bool NewFile::Write(std::string_view bytes) {
  if (synced_ || committed_) return false;
  if (fd_ < 0 && !Create()) return false;
  return WriteAll(fd_, bytes);
}

bool NewFile::Create() {
  if (!path_.empty()) return false;  // made once, and closed since
  struct stat old {};
  const bool replacing = ::stat(target_.c_str(), &old) == 0;
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    std::string name = NextName(target_);
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd_ >= 0) path_ = std::move(name);
    else if (errno != EEXIST) return false;
  }
  if (fd_ < 0) return false;
  return !replacing || ::fchmod(fd_, old.st_mode & 07777) == 0;
}

bool NewFile::Sync() {
  if (synced_) return true;
  if (fd_ < 0 || committed_) return false;
  // A full disk can still show here, in the flush of delayed writes.
  const bool flushed = ::fsync(fd_) == 0;
  const bool closed = ::close(fd_) == 0;
  fd_ = -1;
  synced_ = flushed && closed;
  return synced_;
}

bool NewFile::ReplaceTarget() {
  if (committed_ || !Sync()) return false;
  if (::rename(path_.c_str(), target_.c_str()) != 0) return false;
  committed_ = true;
  // The folder is not flushed: the bytes are on the disk before the rename,
  // so after a crash the file is the old one or the new one, whole; when the
  // rename itself reaches the disk is left to the file system's next commit,
  // which spares the caller a flush as slow as the one above.
  return true;
}

}  // namespace numbrado
