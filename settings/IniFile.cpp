#include "IniFile.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "IniLines.h"

namespace numbrado {
namespace {

using ini::Entry;
using ini::kChunkBytes;
using ini::Line;
using ini::LineSplitter;
using ini::ReadAll;
using ini::Scanner;
using ini::Trimmed;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// --- Names -------------------------------------------------------------------
//
// Section and entry names are data. Every byte but a few plain ones becomes
// %XX, and "%" alone, which no escaped name can be, stands for the empty
// name; "/" then only ever separates a section from its entry. In the file
// each "%" is written once more as "%25", as Qt's INI writer spells it.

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

// The name the reader compares: the section's and the entry's escaped names.
std::string KeyOf(const std::string& section, const std::string& entry) {
  return section.empty() ? EscapeName(entry) : EscapeName(section) + '/' + EscapeName(entry);
}

std::string SpelledInFile(const std::string& escaped) {
  std::string out;
  for (const char c : escaped) out += c == '%' ? std::string("%25") : std::string(1, c);
  return out;
}

// [General], in any case, is the application key itself; a section really
// named so is written [%General], and one named so in another case gets its
// first letter escaped, so the two never meet.
std::string FileSection(const std::string& section) {
  if (section.empty()) return "General";
  const std::string name = SpelledInFile(EscapeName(section));
  if (name == "General") return "%General";
  if (ini::EqualsIgnoringCase(name, "General")) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const auto first = static_cast<unsigned char>(name.front());
    return std::string{'%', kHex[first >> 4], kHex[first & 0xF]} + name.substr(1);
  }
  return name;
}

// --- Values ------------------------------------------------------------------

// A whole number that fits 32 bits, signed or unsigned: the counterpart of a
// registry value of exactly four bytes.
std::optional<std::uint32_t> ParseWord(std::string_view digits) {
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

char Unescaped(char c) {
  switch (c) {
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    default: return c;
  }
}

// A value's text as Qt's INI reader takes it: blanks around it dropped,
// quotes removed, escapes resolved, a ";" outside quotes beginning a
// comment. nullopt for what is not one plain text: a list (a "," outside
// quotes) or a typed value ("@ByteArray(...)", "@Invalid()", ...).
std::optional<std::string> ValueText(std::string_view raw) {
  raw = Trimmed(raw);
  if (!raw.empty() && raw.front() == '@') return std::nullopt;
  std::string text;
  std::size_t kept = 0;  // text up to here is quoted or not blank
  bool quoted = false;
  for (std::size_t i = 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (c == '\0') break;
    if (c == '"') {
      quoted = !quoted;
      kept = text.size();
      continue;
    }
    if (!quoted && c == ';') break;
    if (!quoted && c == ',') return std::nullopt;
    if (c == '\\' && i + 1 < raw.size()) text += Unescaped(raw[++i]);
    else text += c;
    if (quoted || !IsBlank(c)) kept = text.size();
  }
  text.resize(kept);
  return text;
}

std::optional<std::uint32_t> WordOf(std::string_view raw) {
  const auto text = ValueText(raw);
  return text ? ParseWord(*text) : std::nullopt;
}

class WordFinder : public Scanner {
 public:
  explicit WordFinder(std::string key) : key_(std::move(key)) {}
  std::optional<std::uint32_t> Found() const { return found_; }

 private:
  void OnEntry(const Entry& entry) override {
    if (entry.named && entry.key == key_) found_ = entry.cut ? std::nullopt : WordOf(entry.value);
  }

  std::string key_;
  std::optional<std::uint32_t> found_;
};

// --- Editing -----------------------------------------------------------------

struct Edit {
  std::uint64_t at;
  std::uint64_t erase;
  std::string insert;
};

struct Wanted {
  std::string key;
  std::string assignment;  // name=value as the file spells it
  std::string value;
  bool found = false;
};

struct SectionEdits {
  std::string group;
  std::string header;
  std::vector<Wanted> entries;
  std::optional<std::uint64_t> lastEnd;  // the end of its last line that is not blank
  bool lastEnded = false;
};

// The first pass: what to change where.
class EditPlanner : public Scanner {
 public:
  explicit EditPlanner(const std::vector<IniValue>& values) {
    for (const IniValue& v : values) {
      const std::string group = v.section.empty() ? std::string() : EscapeName(v.section);
      auto section = std::find_if(sections_.begin(), sections_.end(),
                                  [&](const SectionEdits& s) { return s.group == group; });
      if (section == sections_.end()) {
        sections_.push_back({group, FileSection(v.section), {}, std::nullopt, false});
        section = sections_.end() - 1;
      }
      const std::string key = KeyOf(v.section, v.entry);
      const std::string assignment = SpelledInFile(EscapeName(v.entry)) + '=' + std::to_string(v.value);
      auto wanted = std::find_if(section->entries.begin(), section->entries.end(),
                                 [&](const Wanted& w) { return w.key == key; });
      const std::string value = std::to_string(v.value);
      if (wanted == section->entries.end()) {
        section->entries.push_back({key, assignment, value, false});
      } else {  // the later write of an entry wins
        wanted->assignment = assignment;
        wanted->value = value;
      }
    }
  }

  // The edits, in the order of the text; size: the old text's.
  std::vector<Edit> Finish(std::uint64_t size) {
    Scanner::Finish();
    // How the text ends, as the additions at its end change it.
    bool empty = size == 0, ended = endedLast_, blank = !nonBlankLast_, open = EndsInsideAValue();
    // A "\n" added after a lone "\r" would join it into one line ending.
    bool cr = crLast_;
    const auto atEnd = [&cr](std::string text) {
      if (cr && !text.empty() && text.front() == '\n') text.insert(0, 1, '\r');
      cr = false;
      return text;
    };
    // First the entries missing from sections the text has, in place...
    for (SectionEdits& section : sections_) {
      const std::string lines = MissingLines(section);
      if (lines.empty() || !section.lastEnd) continue;
      if (*section.lastEnd < size) {
        edits_.push_back({*section.lastEnd, 0, lines});
        continue;
      }
      std::string prefix = section.lastEnded ? "" : "\n";
      if (open) prefix += '\n';  // ends the value that went on
      edits_.push_back({size, 0, atEnd(prefix + lines)});
      open = false, ended = true, blank = false;
    }
    std::stable_sort(edits_.begin(), edits_.end(), [](const Edit& a, const Edit& b) { return a.at < b.at; });
    // ...then the sections it lacks: at the end, [General] at the start.
    std::optional<Edit> atTop;
    for (SectionEdits& section : sections_) {
      const std::string lines = MissingLines(section);
      if (lines.empty() || section.lastEnd) continue;
      if (section.group.empty()) {
        atTop = Edit{TextStart(), 0, "[General]\n" + lines};
        continue;
      }
      std::string text;
      if (!empty && !ended) text += '\n';
      if (!empty && (!blank || open)) text += '\n';
      edits_.push_back({size, 0, atEnd(text + '[' + section.header + "]\n" + lines)});
      empty = false, ended = true, blank = false, open = false;
    }
    if (atTop) {
      if (size > atTop->at || !edits_.empty()) atTop->insert += '\n';
      const auto after = std::find_if(edits_.begin(), edits_.end(), [&](const Edit& e) { return e.at >= atTop->at; });
      edits_.insert(after, *atTop);
    }
    return std::move(edits_);
  }

  void SeeLine(const Line& line) {
    endedLast_ = line.end > line.contentEnd;
    crLast_ = line.crOnly;
    nonBlankLast_ = !Trimmed(line.text).empty() || line.cut;
    OnLine(line);
  }

 private:
  static std::string MissingLines(const SectionEdits& section) {
    std::string lines;
    for (const Wanted& w : section.entries)
      if (!w.found) lines += w.assignment + '\n';
    return lines;
  }

  void OnEntry(const Entry& entry) override {
    if (!entry.named) return;
    for (SectionEdits& section : sections_) {
      for (Wanted& w : section.entries) {
        if (w.key != entry.key) continue;
        w.found = true;
        // The name stays as the line spells it: it may reach the section
        // from another one, as "section/name" does from [General].
        edits_.push_back({entry.start, entry.contentEnd - entry.start, entry.spelled + '=' + w.value});
      }
    }
  }

  void OnNonBlank(const std::optional<std::string>& group, std::uint64_t end, bool ended) override {
    if (!group) return;
    for (SectionEdits& section : sections_) {
      if (section.group != *group) continue;
      section.lastEnd = end;
      section.lastEnded = ended;
    }
  }

  void OnUnclosedHeader(std::uint64_t at) override { edits_.push_back({at, 0, "]"}); }

  std::vector<SectionEdits> sections_;
  std::vector<Edit> edits_;
  bool endedLast_ = true;
  bool crLast_ = false;
  bool nonBlankLast_ = false;
};

// The second pass: the old text with the edits made, in pieces.
class EditWriter {
 public:
  EditWriter(const std::vector<Edit>& edits, const IniSink& out) : edits_(edits), out_(out) {}

  bool Feed(std::string_view bytes) {
    while (!bytes.empty()) {
      if (skip_ > 0) {
        const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(skip_, bytes.size()));
        skip_ -= n;
        offset_ += n;
        bytes.remove_prefix(n);
        continue;
      }
      if (next_ < edits_.size() && edits_[next_].at == offset_) {
        if (!Put(edits_[next_].insert)) return false;
        skip_ = edits_[next_++].erase;
        continue;
      }
      const std::uint64_t until = next_ < edits_.size() ? edits_[next_].at : UINT64_MAX;
      const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(until - offset_, bytes.size()));
      if (!Put(bytes.substr(0, n))) return false;
      offset_ += n;
      bytes.remove_prefix(n);
    }
    return true;
  }

  bool Finish() {
    for (; next_ < edits_.size(); ++next_)
      if (!Put(edits_[next_].insert)) return false;
    return Flush();
  }

 private:
  bool Put(std::string_view bytes) {
    pending_ += bytes;
    return pending_.size() < kChunkBytes || Flush();
  }
  bool Flush() {
    const bool ok = pending_.empty() || out_(pending_);
    pending_.clear();
    return ok;
  }

  const std::vector<Edit>& edits_;
  const IniSink& out_;
  std::size_t next_ = 0;
  std::uint64_t offset_ = 0;
  std::uint64_t skip_ = 0;
  std::string pending_;
};

IniSource FromString(std::string_view text) {
  return [text](char* buffer, std::size_t size) mutable {
    const std::size_t n = std::min(size, text.size());
    std::memcpy(buffer, text.data(), n);
    text.remove_prefix(n);
    return static_cast<std::ptrdiff_t>(n);
  };
}

}  // namespace

std::optional<std::uint32_t> FindIniWord(const IniSource& text, const std::string& section,
                                         const std::string& entry) {
  WordFinder finder(KeyOf(section, entry));
  LineSplitter lines([&finder](const Line& line) { finder.OnLine(line); });
  if (!ReadAll(text, lines)) return std::nullopt;
  finder.Finish();
  return finder.Found();
}

bool WriteIniWithValues(const IniSource& old, const std::function<bool()>& rewind,
                        const std::vector<IniValue>& values, const IniSink& out) {
  EditPlanner planner(values);
  LineSplitter lines([&planner](const Line& line) { planner.SeeLine(line); });
  if (!ReadAll(old, lines)) return false;
  const std::vector<Edit> edits = planner.Finish(lines.Size());
  if (!rewind()) return false;
  EditWriter writer(edits, out);
  std::string buffer(kChunkBytes, '\0');
  std::uint64_t copied = 0;
  for (;;) {
    const std::ptrdiff_t n = old(buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) break;
    copied += static_cast<std::uint64_t>(n);
    if (!writer.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)))) return false;
  }
  // A text that changed between the two passes would take the edits in the
  // wrong places.
  return copied == lines.Size() && writer.Finish();
}

std::optional<std::uint32_t> FindIniWord(std::string_view text, const std::string& section,
                                         const std::string& entry) {
  return FindIniWord(FromString(text), section, entry);
}

std::string WithIniValues(std::string_view old, const std::vector<IniValue>& values) {
  IniSource source = FromString(old);
  std::string out;
  WriteIniWithValues([&source](char* b, std::size_t n) { return source(b, n); },
                     [&] { source = FromString(old); return true; }, values,
                     [&out](std::string_view bytes) { out += bytes; return true; });
  return out;
}

}  // namespace numbrado

