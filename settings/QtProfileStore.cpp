#include "QtProfileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "FileLock.h"
#include "NewFile.h"

namespace numbrado {
namespace {

// A real profile holds eleven short lines. A far bigger one is still read
// and kept, line by line, up to a size that a read and a copy on each Close
// can afford; beyond that it cannot be the profile (a sparse file, a disk
// image linked by mistake) and is left alone.
constexpr off_t kMaxProfileBytes = off_t{256} << 20;

// How long a write waits for another copy of the program to finish its own.
// A holder that has died frees the lock at once; a live one holding it this
// long is stuck, and the value is lost rather than the program hung.
constexpr std::chrono::milliseconds kLockWait{2000};

bool IsFileName(const std::string& name) {
  return name.find_first_not_of('.') != std::string::npos &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

enum class Found { Nothing, File, Other };

// What stands at the path, links followed: nothing (a dangling link too), a
// profile file we may read, or something we must not open (a folder, a
// pipe that would block, a device, a file too big to be ours).
Found Inspect(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? Found::Nothing : Found::Other;
  if (!S_ISREG(st.st_mode) || st.st_size > kMaxProfileBytes) return Found::Other;
  return Found::File;
}

QString FromLocal(const std::string& path) { return QFile::decodeName(path.c_str()); }

bool CanWriteIn(const QString& folder) {
  return ::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0;
}

// Refuses beforehand the writes that cannot succeed, and those that would
// hang on a lock that is a folder or a pipe.
bool ReadyForWrite(const std::string& path) {
  const Found found = Inspect(path);
  if (found == Found::Other) return false;
  if (found == Found::File && ::access(path.c_str(), R_OK | W_OK) != 0) return false;
  const QFileInfo info(FromLocal(path));
  if (!QDir().mkpath(info.absolutePath()) || !CanWriteIn(info.absolutePath())) return false;
  // The new file is written beside the link's target, then renamed over it.
  if (info.isSymLink() && !CanWriteIn(QFileInfo(info.symLinkTarget()).absolutePath())) return false;
  struct stat st {};
  const std::string lock = path + ".lock";
  if (::lstat(lock.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  return errno == ENOENT;
}

// The file a write replaces: a link's final target, so a profile kept
// elsewhere through a link stays a link.
std::string LinkTarget(const std::string& path) {
  QFileInfo info(FromLocal(path));
  for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
  return QFile::encodeName(info.absoluteFilePath()).toStdString();
}

// The profile opened for reading, closed when it goes.
class ProfileReader {
 public:
  explicit ProfileReader(const std::string& path)
      : fd_(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)) {
    struct stat st {};
    if (fd_ >= 0 && (::fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxProfileBytes)) {
      ::close(fd_);
      fd_ = -1;
    }
  }
  ~ProfileReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  ProfileReader(const ProfileReader&) = delete;
  ProfileReader& operator=(const ProfileReader&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  IniSource Source() {
    return [this](char* buffer, std::size_t size) -> std::ptrdiff_t {
      for (;;) {
        const ssize_t n = ::pread(fd_, buffer, size, offset_);
        if (n < 0 && errno == EINTR) continue;
        if (n > 0) offset_ += n;
        return n;
      }
    };
  }
  bool Rewind() {
    offset_ = 0;
    return true;
  }

 private:
  int fd_;
  off_t offset_ = 0;
};

// Names of the files a write makes beside the profile, "<file>.<pid>-<n>.new"
// (and, from earlier releases, files named after those: "….new.lock",
// "….new.XXXXXX"), and the files an earlier release's lock left when it was
// killed while taking over a stale lock: "<file>.lock.rmlock" and so on.
bool IsLeftoverOf(std::string_view name, std::string_view file) {
  if (name.size() <= file.size() + 1 || name.substr(0, file.size()) != file || name[file.size()] != '.')
    return false;
  name.remove_prefix(file.size() + 1);
  if (name.substr(0, 4) == "lock") {
    name.remove_prefix(4);
    if (name.empty()) return false;  // the lock itself, which we hold
    while (name.substr(0, 7) == ".rmlock") name.remove_prefix(7);
    return name.empty();
  }
  auto digits = [&name] {
    std::size_t n = 0;
    while (n < name.size() && name[n] >= '0' && name[n] <= '9') ++n;
    name.remove_prefix(n);
    return n > 0;
  };
  if (!digits() || name.empty() || name.front() != '-') return false;
  name.remove_prefix(1);
  if (!digits() || name.substr(0, 4) != ".new") return false;
  name.remove_prefix(4);
  return name.empty() || name.front() == '.';
}

void RemoveLeftovers(const std::string& folder, const std::string& file) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsLeftoverOf(entry->d_name, file)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// Where a path's file lies and its name there.
std::pair<std::string, std::string> Split(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return {".", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

}  // namespace

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  return QFile::encodeName(QDir::homePath()).toStdString() + "/.config";
}

QtProfileStore::QtProfileStore(const std::string& companyKey, const std::string& applicationName,
                               StepHook onStep)
    : onStep_(std::move(onStep)) {
  if (IsFileName(companyKey) && IsFileName(applicationName)) {
    filePath_ = ConfigHome() + '/' + companyKey + '/' + applicationName + ".ini";
  }
}

std::uint32_t QtProfileStore::GetInt(const std::string& section, const std::string& entry,
                                     std::uint32_t defaultValue) {
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
    if (it->section == section && it->entry == entry) return static_cast<std::uint32_t>(it->value);
  if (filePath_.empty()) return defaultValue;
  // Read afresh each time, so a change made by another copy of the program
  // since the last operation is seen.
  ProfileReader file(filePath_);
  if (!file.IsOpen()) return defaultValue;
  return FindIniWord(file.Source(), section, entry).value_or(defaultValue);
}

bool QtProfileStore::WriteInt(const std::string& section, const std::string& entry,
                              std::int32_t value) {
  if (batchDepth_ == 0) return Store({{section, entry, value}});
  if (filePath_.empty()) return false;
  pending_.push_back({section, entry, value});
  return true;
}

void QtProfileStore::BeginBatch() { ++batchDepth_; }

bool QtProfileStore::CommitBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return true;
  const std::vector<IniValue> values = std::exchange(pending_, {});
  return values.empty() || Store(values);
}

void QtProfileStore::Step(const char* name) const {
  if (onStep_) onStep_(name);
}

bool QtProfileStore::Store(const std::vector<IniValue>& values) {
  if (filePath_.empty() || !ReadyForWrite(filePath_)) return false;
  // Kept apart from other copies of the program, and from earlier releases,
  // which lock the same file.
  FileLock lock;
  if (!lock.Take(filePath_ + ".lock", kLockWait)) return false;
  Step("locked");
  const std::string target = LinkTarget(filePath_);
  // Whoever wrote these died holding the lock that is ours now.
  const auto [folder, name] = Split(target);
  RemoveLeftovers(folder, name);
  const auto [lockFolder, lockName] = Split(filePath_);
  if (lockFolder != folder || lockName != name) RemoveLeftovers(lockFolder, lockName);

  NewFile replacement(target);
  if (!WriteReplacement(target, values, replacement)) return false;
  Step("written");
  if (!replacement.Sync()) return false;
  Step("synced");
  if (!replacement.ReplaceTarget()) return false;
  Step("replaced");
  return true;
}

bool QtProfileStore::WriteReplacement(const std::string& target, const std::vector<IniValue>& values,
                                      NewFile& replacement) {
  const IniSink out = [&replacement](std::string_view bytes) { return replacement.Write(bytes); };
  if (Inspect(filePath_) == Found::Nothing) {
    return WriteIniWithValues([](char*, std::size_t) -> std::ptrdiff_t { return 0; },
                              [] { return true; }, values, out);
  }
  ProfileReader old(target);
  return old.IsOpen() && WriteIniWithValues(old.Source(), [&old] { return old.Rewind(); }, values, out);
}

}  // namespace numbrado
