#include "QtProfileStore.h"

#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMap>
#include <QSettings>
#include <QString>
#include <QVariant>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "NewFile.h"

namespace numbrado {
namespace {

// A real profile holds eleven short lines; anything far bigger is not ours,
// and QSettings would read all of it into memory.
constexpr off_t kMaxProfileBytes = 1 << 20;

// How long a write waits for another copy of the program to finish its own.
// A holder that has died frees the lock at once; a live one holding it this
// long is stuck, and the value is lost rather than the program hung.
constexpr int kLockWaitMs = 2000;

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

// Refuses beforehand the writes that cannot succeed, and those that would
// hang: QLockFile waits without end for a lock that is a folder or a pipe.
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

// The file a write replaces: a link's final target, as QSaveFile resolved it,
// so a profile kept elsewhere through a link stays a link.
std::string LinkTarget(const std::string& path) {
  QFileInfo info(FromLocal(path));
  for (int depth = 0; depth < 128 && info.isSymLink(); ++depth) info.setFile(info.symLinkTarget());
  return QFile::encodeName(info.absoluteFilePath()).toStdString();
}

// Every entry with its value, in a form two parses can be compared by. A
// list is a QStringList in the parse a write merged into and a QVariantList
// in a fresh one; both are taken as the latter.
using Entries = QMap<QString, QByteArray>;

QByteArray Serialized(const QVariant& value) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out << (value.typeId() == QMetaType::QStringList ? QVariant(value.toList()) : value);
  return bytes;
}

Entries EntriesOf(QSettings& settings) {
  Entries entries;
  for (const QString& key : settings.allKeys()) {
    if (key.isEmpty()) continue;  // a damaged file's; QSettings gives no value for it
    entries.insert(key, Serialized(settings.value(key)));
  }
  return entries;
}

// A fresh parse of exactly the file's bytes gives every entry expected, and
// nothing else, without complaint.
bool ParsesTo(const std::string& path, const Entries& expected) {
  QSettings written(FromLocal(path), QSettings::IniFormat);
  return written.status() == QSettings::NoError && EntriesOf(written) == expected;
}

// How QSettings spells one of our escaped names in the file: "%" itself
// escaped, and a top-level group named "General" marked off from the
// file's own [General].
std::string IniName(const std::string& escaped) {
  std::string out;
  for (const char c : escaped) out += c == '%' ? std::string("%25") : std::string(1, c);
  return out;
}

std::string IniSection(const std::string& section) {
  if (section.empty()) return "General";
  const std::string name = IniName(EscapeName(section));
  return name == "General" ? "%General" : name;
}

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The old text with each value set: the entry's lines get the new value, a
// missing entry goes after the last line of its section, a missing section
// at the end ([General] at the start, where QSettings puts it). Every other
// line stays byte for byte. Whether the result reads as it should is for
// the caller to check; nullopt for a value continued on the next line,
// which the edit does not follow.
std::optional<std::string> MergeText(const std::string& old, const std::vector<QtProfileStore::Value>& values) {
  std::vector<std::string> lines;
  for (std::size_t from = 0; from < old.size();) {
    const auto end = std::min(old.find('\n', from), old.size());
    lines.push_back(old.substr(from, end - from));
    from = end + 1;
  }
  for (const auto& v : values) {
    const std::string section = IniSection(v.section);
    const std::string key = IniName(EscapeName(v.entry));
    const std::string assignment = key + '=' + std::to_string(v.value);
    bool found = false;
    std::optional<std::size_t> last;  // the section's last line that is not blank
    std::string current = "General";  // lines above every header are [General]'s
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const std::string_view line = Trimmed(lines[i]);
      const auto close = line.find(']');
      if (!line.empty() && line.front() == '[' && close != std::string_view::npos) {
        current = std::string(line.substr(1, close - 1));
        if (current == section) last = i;
        continue;
      }
      if (current != section) continue;
      if (!line.empty()) last = i;
      const auto equals = line.find('=');
      if (line.empty() || line.front() == ';' || line.front() == '#' ||
          equals == std::string_view::npos || Trimmed(line.substr(0, equals)) != key)
        continue;
      if (line.back() == '\\') return std::nullopt;
      const bool cr = !lines[i].empty() && lines[i].back() == '\r';
      lines[i] = assignment + (cr ? "\r" : "");
      found = true;
    }
    if (found) continue;
    if (last) {
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*last) + 1, assignment);
    } else if (section == "General") {
      const bool alone = lines.empty();
      lines.insert(lines.begin(), {"[General]", assignment});
      if (!alone) lines.insert(lines.begin() + 2, "");
    } else {
      if (!lines.empty() && !Trimmed(lines.back()).empty()) lines.push_back("");
      lines.push_back('[' + section + ']');
      lines.push_back(assignment);
    }
  }
  std::string text;
  for (const auto& line : lines) text += line + '\n';
  return text;
}

// Names of the files a write makes beside the profile: "<file>.<pid>-<n>.new",
// and QSettings' lock and temporary files beside those ("….new.lock",
// "….new.XXXXXX").
bool IsLeftoverOf(std::string_view name, std::string_view file) {
  if (name.size() <= file.size() + 1 || name.substr(0, file.size()) != file || name[file.size()] != '.')
    return false;
  name.remove_prefix(file.size() + 1);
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

void RemoveLeftovers(const std::string& target) {
  const auto slash = target.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  const std::string file = slash == std::string::npos ? target : target.substr(slash + 1);
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = ::readdir(dir)) {
    if (IsLeftoverOf(entry->d_name, file)) ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

ProfileWriteStepHook g_stepHook = nullptr;

void Step(const char* name) {
  if (g_stepHook != nullptr) g_stepHook(name);
}

// QSettings takes a file as unchanged while its size and its modification
// time, in milliseconds, are; two writes of the same size within one clock
// tick would leave every reader in this process with the old parse. So each
// new version is dated at least a millisecond after the one it replaces.
bool StayAhead(const std::string& newFile, const std::string& target) {
  struct stat old {}, now {};
  if (::stat(target.c_str(), &old) != 0) return true;  // nothing to stay ahead of
  if (::stat(newFile.c_str(), &now) != 0) return false;
  const auto ms = [](const timespec& t) {
    return std::int64_t{t.tv_sec} * 1000 + t.tv_nsec / 1000000;
  };
  if (ms(now.st_mtim) > ms(old.st_mtim)) return true;
  const std::int64_t ahead = ms(old.st_mtim) + 1;
  const timespec mtime{static_cast<time_t>(ahead / 1000), static_cast<long>(ahead % 1000) * 1000000};
  const timespec times[2] = {{0, UTIME_OMIT}, mtime};
  return ::utimensat(AT_FDCWD, newFile.c_str(), times, 0) == 0;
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
  for (auto it = pending_.rbegin(); it != pending_.rend(); ++it)
    if (it->section == section && it->entry == entry) return static_cast<std::uint32_t>(it->value);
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
  if (batchDepth_ == 0) return Store({{section, entry, value}});
  if (filePath_.empty()) return false;
  pending_.push_back({section, entry, value});
  return true;
}

void QtProfileStore::BeginBatch() { ++batchDepth_; }

bool QtProfileStore::CommitBatch() {
  if (batchDepth_ == 0 || --batchDepth_ > 0) return true;
  const std::vector<Value> values = std::exchange(pending_, {});
  return values.empty() || Store(values);
}

bool QtProfileStore::Store(const std::vector<Value>& values) {
  if (filePath_.empty() || !ReadyForWrite(filePath_)) return false;
  // The lock QSettings itself takes, so copies of the program that write
  // through QSettings directly are kept apart from this one too.
  QLockFile lock(FromLocal(filePath_ + ".lock"));
  if (!lock.tryLock(kLockWaitMs)) return false;
  Step("locked");
  const std::string target = LinkTarget(filePath_);
  // Whoever wrote these died holding the lock that is ours now.
  RemoveLeftovers(target);
  std::string old;
  if (Inspect(filePath_) == Found::File) {
    auto bytes = ReadWholeFile(target, kMaxProfileBytes);
    if (!bytes) return false;
    old = std::move(*bytes);
  }

  // What a fresh reader makes of the file now, and so what it must make of
  // the new one: the same with these values set.
  NewFile scratch(target);
  if (!scratch.Write(old)) return false;
  Entries expected;
  QSettings::Status status = QSettings::AccessError;
  {
    QSettings before(FromLocal(scratch.Path()), QSettings::IniFormat);
    status = before.status();
    if (status == QSettings::AccessError) return false;
    expected = EntriesOf(before);
  }
  for (const Value& v : values)
    expected[SettingsKey(v.section, v.entry)] = Serialized(QString::number(v.value));

  // The old text with the values edited in; its other lines stay as they are.
  auto replacement = std::make_unique<NewFile>(target);
  const auto edited = status == QSettings::NoError ? MergeText(old, values) : std::nullopt;
  bool ready = edited && replacement->Write(*edited) && ParsesTo(replacement->Path(), expected);
  if (!ready) {
    // A file that QSettings reads only in part, or that the edit cannot
    // follow, is written anew by QSettings, which keeps what it could read.
    // It may report success for a copy cut short by a full disk
    // (QSaveFile::commit() ignores the failure of its final flush), so its
    // output is only a draft; and a change it failed to write stays pending
    // in its cache under the scratch name, which nothing reads again.
    {
      QSettings merged(FromLocal(scratch.Path()), QSettings::IniFormat);
      for (const Value& v : values)
        merged.setValue(SettingsKey(v.section, v.entry), QString::number(v.value));
      merged.sync();
      if (merged.status() == QSettings::AccessError) return false;
    }
    const auto draft = ReadWholeFile(scratch.Path(), kMaxProfileBytes);
    if (!draft) return false;
    replacement = std::make_unique<NewFile>(target);
    ready = replacement->Write(*draft) && ParsesTo(replacement->Path(), expected);
  }
  if (!ready) return false;
  Step("written");
  if (!StayAhead(replacement->Path(), target) || !replacement->Sync()) return false;
  Step("synced");
  if (!replacement->ReplaceTarget()) return false;
  Step("replaced");
  return true;
}

void SetProfileWriteStepHook(ProfileWriteStepHook hook) { g_stepHook = hook; }

}  // namespace numbrado
