// LD_PRELOAD shim: a disk whose flushes are slow. Every fsync and fdatasync
// takes NUMBRADO_SLOW_SYNC_MS milliseconds longer; with NUMBRADO_SYNC_LOG
// set, each flush and each rename is appended to that file as a line
// ("fsync <path>", "rename <from> <to>"), so a test can count them.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

template <typename F>
F Next(const char* name) {
  return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

void Log(const std::string& line) {
  const char* path = std::getenv("NUMBRADO_SYNC_LOG");
  if (path == nullptr || *path == '\0') return;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const std::string text = line + '\n';
  if (::write(fd, text.data(), text.size()) < 0) {
    // nothing to be done: the count will be short and the test says so
  }
  ::close(fd);
}

void Slowly(const char* what, int fd) {
  char target[PATH_MAX] = {};
  const std::string link = "/proc/self/fd/" + std::to_string(fd);
  const ssize_t n = ::readlink(link.c_str(), target, sizeof target - 1);
  Log(std::string(what) + ' ' + std::string(target, n > 0 ? static_cast<std::size_t>(n) : 0));
  const char* ms = std::getenv("NUMBRADO_SLOW_SYNC_MS");
  const long delay = ms ? std::atol(ms) : 0;
  if (delay <= 0) return;
  timespec left{delay / 1000, (delay % 1000) * 1000000L};
  while (::nanosleep(&left, &left) != 0) {
  }
}

}  // namespace

extern "C" {

int fsync(int fd) {
  static const auto next = Next<int (*)(int)>("fsync");
  Slowly("fsync", fd);
  return next(fd);
}

int fdatasync(int fd) {
  static const auto next = Next<int (*)(int)>("fdatasync");
  Slowly("fdatasync", fd);
  return next(fd);
}

int rename(const char* from, const char* to) noexcept {
  static const auto next = Next<int (*)(const char*, const char*)>("rename");
  Log(std::string("rename ") + from + ' ' + to);
  return next(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) noexcept {
  static const auto next = Next<int (*)(int, const char*, int, const char*)>("renameat");
  Log(std::string("rename ") + from + ' ' + to);
  return next(fromDir, from, toDir, to);
}

int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) noexcept {
  static const auto next = Next<int (*)(int, const char*, int, const char*, unsigned)>("renameat2");
  Log(std::string("rename ") + from + ' ' + to);
  return next(fromDir, from, toDir, to, flags);
}

}  // extern "C"
