/*
 * Turns INI text arriving in arbitrary pieces into callbacks for entries, headers and non-blank
 * lines. ReadAll pulls the pieces into a LineSplitter, which hands each finished line to its
 * callback; Scanner::OnLine takes such lines and keeps the current group and any open entry
 * between them. Lines must therefore reach the scanner in order. Scanner::Finish has to follow the
 * last line, or an entry still waiting for its continuation is not reported.
 */
#include "IniLines.h"

#include <algorithm>
#include <utility>

namespace numbrado::ini {
namespace {

// A line is judged by its first bytes only; a real profile's lines are a
// few dozen bytes long, and a longer value cannot be one of our numbers.
constexpr std::size_t kKeptLineBytes = 64 * 1024;
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A name as the file spells it, read back: %XX is the byte, "\" separates
// groups as "/" does, and empty groups fall away.
std::string DecodedName(std::string_view text) {
  if (text.find_first_of("%\\/") == std::string_view::npos) return std::string(text);
  std::string raw;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two hex digits: %41 gives 4 * 16 + 1 = 65, the letter A, while a % without
    // them stays as it is. An escaped backslash is decoded here and so does not become a slash.
    if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 &&
        HexDigit(text[i + 2]) >= 0) {
      raw += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
      i += 2;
    } else {
      raw += text[i] == '\\' ? '/' : text[i];
    }
  }
  std::string out;
  // At from == raw.size() find gives npos, min makes that the size, and from steps past it to end
  // the loop. "a//b/" becomes "a/b".
  for (std::size_t from = 0; from <= raw.size();) {
    const std::size_t slash = std::min(raw.find('/', from), raw.size());
    if (slash > from) {
      if (!out.empty()) out += '/';
      out.append(raw, from, slash - from);
    }
    from = slash + 1;
  }
  return out;
}

// The group a section header opens: "" for the application key, nullopt
// for one that names nothing we could ask for.
std::optional<std::string> GroupOf(std::string_view header) {
  const std::string_view name = Trimmed(header);
  if (EqualsIgnoringCase(name, "General")) return std::string();
  // A real group called General, apart from the application key; DecodedName would keep the %,
  // because G is no hex digit.
  if (name == "%General") return std::string("General");
  std::string group = DecodedName(name);
  if (group.empty()) return std::nullopt;
  return group;
}

// A value ending in an odd number of backslashes goes on on the next line.
bool GoesOn(std::string_view value) {
  // Pairs are escaped backslashes, so only parity counts: two at the end finish the value, three
  // continue it.
  std::size_t n = 0;
  while (n < value.size() && value[value.size() - 1 - n] == '\\') ++n;
  return n % 2 == 1;
}


}  // namespace

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

void LineSplitter::Feed(std::string_view bytes) {
  for (std::size_t i = 0; i < bytes.size();) {
    const char c = bytes[i];
    const std::uint64_t at = offset_ + i;
    // A "\r" is held until the next byte, which may come in a later Feed, so a "\r\n" split
    // between two pieces still ends one line.
    if (afterCr_) {
      afterCr_ = false;
      if (c == '\n') {
        Emit(at + 1);
        ++i;
        continue;
      }
      Emit(at, true);
    }
    if (c == '\n') {
      contentEnd_ = at;
      Emit(at + 1);
      ++i;
    } else if (c == '\r') {
      contentEnd_ = at;
      afterCr_ = true;
      ++i;
    } else {
      // The rest of the line in this piece, taken at once.
      std::size_t run = 1;
      while (i + run < bytes.size() && bytes[i + run] != '\n' && bytes[i + run] != '\r') ++run;
      // text_ never grows past the limit, so this cannot wrap; bytes beyond it are dropped but
      // still counted in the offsets.
      const std::size_t room = kKeptLineBytes - text_.size();
      text_.append(bytes.data() + i, std::min(run, room));
      cut_ = cut_ || run > room;
      i += run;
    }
  }
  offset_ += bytes.size();
}

void LineSplitter::Finish() {
  if (afterCr_) {
    afterCr_ = false;
    Emit(offset_, true);
  } else if (start_ < offset_) {
    // A last line without an ending has contentEnd equal to end; a text that stops right after an
    // ending gives no extra empty line.
    contentEnd_ = offset_;
    Emit(offset_);
  }
}

void LineSplitter::Emit(std::uint64_t end, bool crOnly) {
  Line line;
  line.crOnly = crOnly;
  line.start = start_;
  line.contentEnd = contentEnd_;
  line.end = end;
  line.text = text_;
  line.cut = cut_;
  // The line's text points into text_, which is cleared next, so the callback must copy what it
  // keeps.
  onLine_(line);
  text_.clear();
  cut_ = false;
  start_ = end;
}

bool ReadAll(const IniSource& source, LineSplitter& lines) {
  std::string buffer(kChunkBytes, '\0');
  for (;;) {
    const std::ptrdiff_t n = source(buffer.data(), buffer.size());
    if (n < 0) return false;
    if (n == 0) break;
    lines.Feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
  }
  lines.Finish();
  return true;
}

void Scanner::OnLine(const Line& raw) {
  Line line = raw;
  if (line.start == 0 && line.text.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
    line.text.remove_prefix(kUtf8Bom.size());
    line.start += kUtf8Bom.size();
    textStart_ = line.start;
  }
  if (open_) {
    AddToValue(line, line.text);
    return;
  }
  const std::string_view text = Trimmed(line.text);
  if (text.empty()) return;
  if (text.front() == '[') {
    Header(line, text);
  } else if (const auto equals = text.find('=');
             text.front() != ';' && text.front() != '#' && equals != std::string_view::npos) {
    entry_.named = false;
    entry_.key.clear();
    entry_.value.clear();
    entry_.cut = false;
    entry_.start = line.start;
    entry_.spelled.assign(Trimmed(text.substr(0, equals)));
    // Without a usable group the entry stays unnamed, yet its value is still read, so that its
    // continuation lines are not taken for headers or entries.
    if (group_) {
      name_ = DecodedName(Trimmed(text.substr(0, equals)));
      entry_.named = !name_.empty();
      entry_.key = *group_;
      if (!group_->empty()) entry_.key += '/';
      entry_.key += name_;
    }
    open_ = true;
    AddToValue(line, text.substr(equals + 1));
    return;
  }
  OnNonBlank(group_, line.end, line.end > line.contentEnd);
}

void Scanner::Finish() {
  if (open_) Close();
}

void Scanner::Header(const Line& line, std::string_view text) {
  const auto close = text.find(']');
  if (close != std::string_view::npos) {
    group_ = GroupOf(text.substr(1, close - 1));
  } else if (line.cut) {
    group_ = std::nullopt;  // its name is longer than any of ours
  } else {
    group_ = GroupOf(text.substr(1));
    OnUnclosedHeader(line.contentEnd);
  }
}

void Scanner::AddToValue(const Line& line, std::string_view part) {
  entry_.cut = entry_.cut || line.cut || entry_.value.size() + part.size() > kKeptLineBytes;
  if (!entry_.cut) entry_.value += part;
  entry_.contentEnd = line.contentEnd;
  lastEnd_ = line.end;
  lastEnded_ = line.end > line.contentEnd;
  // The end of a cut line was not kept, so it cannot show a continuation and the value closes
  // here.
  endsOpen_ = GoesOn(part) && !line.cut;
  if (!endsOpen_) Close();
  else if (!entry_.cut) entry_.value.pop_back();  // the backslash that joins the lines
}

void Scanner::Close() {
  OnEntry(entry_);
  // Reported once per entry, at the end of its last continuation, so text inserted there does not
  // land inside the value.
  OnNonBlank(group_, lastEnd_, lastEnded_);
  open_ = false;
}

}  // namespace numbrado::ini
