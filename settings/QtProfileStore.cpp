#include "QtProfileStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace numbrado {
namespace {

// A real profile holds eleven short lines; anything far bigger is not ours,
// and QSettings would read all of it into memory.
constexpr off_t kMaxProfileBytes = 1 << 20;

bool IsFileName(const std::string& name) {
  return name.find_first_not_of('.') != std::string::npos &&
         name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// Section and entry names are data. QSettings reads "/" and "\" in a key as
// group separators, so every byte but a few plain ones is written as %XX;
// "%" alone, which no escaped name can be, stands for the empty name.
std::string EscapeName(const std::string& name) {
  if (name.empty()) return "%";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(name.size());
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
                       (byte >= '0' && byte <= '9') || byte == '_' || byte == '-' || byte == '.';
    if (plain) {
      out += c;
    } else {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// The empty section is the file's top level, which QSettings writes as
// [General]; a section really named "General" becomes [%General], so the two
// never meet.
QString SettingsKey(const std::string& section, const std::string& entry) {
  std::string key = EscapeName(entry);
  if (!section.empty()) key = EscapeName(section) + '/' + key;
  return QString::fromLatin1(key.data(), static_cast<qsizetype>(key.size()));
}

// A whole number that fits 32 bits, signed or unsigned: the counterpart of a
// registry value of exactly four bytes.
std::optional<std::uint32_t> ParseWord(const QVariant& value) {
  if (value.typeId() != QMetaType::QString) return std::nullopt;  // a list, @ByteArray, ...
  const std::string text = value.toString().toStdString();
  std::string_view digits = text;
  bool negative = false;
  if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
    negative = digits.front() == '-';
    digits.remove_prefix(1);
  }
  if (digits.empty()) return std::nullopt;
  std::uint64_t magnitude = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > 0xFFFFFFFFu) return std::nullopt;
  }
  if (!negative) return static_cast<std::uint32_t>(magnitude);
  if (magnitude > 0x80000000u) return std::nullopt;
  return static_cast<std::uint32_t>(-static_cast<std::int64_t>(magnitude));
}

enum class Found { Nothing, File, Other };

// What stands at the path, links followed: nothing (a dangling link too), a
// profile file we may parse, or something we must not open (a folder, a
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

// Refuses beforehand every write that QSettings would fail: a failed change
// stays pending in QSettings' per-process cache, where later reads would see
// it and a later write would store it.
bool ReadyForWrite(const std::string& path) {
  const Found found = Inspect(path);
  if (found == Found::Other) return false;
  if (found == Found::File && ::access(path.c_str(), R_OK | W_OK) != 0) return false;
  const QFileInfo info(FromLocal(path));
  if (!QDir().mkpath(info.absolutePath()) || !CanWriteIn(info.absolutePath())) return false;
  // The new file is written beside the link's target, then renamed over it.
  if (info.isSymLink() && !CanWriteIn(QFileInfo(info.symLinkTarget()).absolutePath())) return false;
  // QSettings waits without end for a lock that is a folder or a pipe.
  struct stat st {};
  const std::string lock = path + ".lock";
  if (::lstat(lock.c_str(), &st) == 0) return S_ISREG(st.st_mode);
  return errno == ENOENT;
}

}  // namespace

std::string ConfigHome() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  if (xdg != nullptr && xdg[0] == '/') return xdg;
  return QFile::encodeName(QDir::homePath()).toStdString() + "/.config";
}

QtProfileStore::QtProfileStore(const std::string& companyKey, const std::string& applicationName) {
  if (IsFileName(companyKey) && IsFileName(applicationName)) {
    filePath_ = ConfigHome() + '/' + companyKey + '/' + applicationName + ".ini";
  }
}

std::uint32_t QtProfileStore::GetInt(const std::string& section, const std::string& entry,
                                     std::uint32_t defaultValue) {
  if (filePath_.empty() || Inspect(filePath_) != Found::File) return defaultValue;
  // QSettings would answer from its per-process cache what it may no longer read.
  if (::access(filePath_.c_str(), R_OK) != 0) return defaultValue;
  // A fresh QSettings each time, so a change made by another copy of the
  // program since the last operation is seen.
  QSettings settings(FromLocal(filePath_), QSettings::IniFormat);
  // A damaged file still gives the entries that could be parsed.
  if (settings.status() == QSettings::AccessError) return defaultValue;
  return ParseWord(settings.value(SettingsKey(section, entry))).value_or(defaultValue);
}

bool QtProfileStore::WriteInt(const std::string& section, const std::string& entry,
                              std::int32_t value) {
  if (filePath_.empty() || !ReadyForWrite(filePath_)) return false;
  const QString path = FromLocal(filePath_);
  const QString key = SettingsKey(section, entry);
  // A damaged file reports FormatError to the object that parses it, for
  // good; the second object shares that parse, so its status tells of the
  // write alone. The write keeps every entry that could be parsed.
  const QSettings parsed(path, QSettings::IniFormat);
  if (parsed.status() == QSettings::AccessError) return false;
  QSettings settings(path, QSettings::IniFormat);
  const QVariant before = settings.value(key);
  settings.setValue(key, QString::number(value));
  settings.sync();  // under QSettings' lock file: a temporary file renamed over the old one
  if (settings.status() == QSettings::NoError) return true;
  // Failed after all (a full disk): take the change back out of the cache.
  // Removing a key also removes the group of the same name, so a value named
  // like a section is set back to what it was instead.
  settings.beginGroup(key);
  const bool namesAGroup = !settings.allKeys().isEmpty();
  settings.endGroup();
  if (before.isValid() || namesAGroup) settings.setValue(key, before); else settings.remove(key);
  return false;
}

}  // namespace numbrado
