// How the profile's INI text divides, for its reader and its editor: lines
// ("\n", "\r\n" or a lone "\r" ends one), then sections and entries as Qt's
// INI reader takes them: [General] (in any case) and lines above every
// header are the application key itself, names are %-escaped and "\" in
// them is "/", a value ending in a backslash goes on on the next line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "IniFile.h"

namespace numbrado::ini {

// How much of a text is read at a time.
inline constexpr std::size_t kChunkBytes = 64 * 1024;

std::string_view Trimmed(std::string_view text);
bool EqualsIgnoringCase(std::string_view a, std::string_view b);

// One line of the text; offsets count from its first byte.
struct Line {
  std::uint64_t start = 0;       // the first byte
  std::uint64_t contentEnd = 0;  // where its ending begins
  std::uint64_t end = 0;         // after its ending
  std::string_view text;         // its content, or only the start of a very long one
  bool cut = false;              // text is only the start of the content
  bool crOnly = false;           // its ending is a lone "\r"
};

class LineSplitter {
 public:
  explicit LineSplitter(std::function<void(const Line&)> onLine) : onLine_(std::move(onLine)) {}

  void Feed(std::string_view bytes);
  void Finish();
  // The bytes fed so far.
  std::uint64_t Size() const { return offset_; }

 private:
  void Emit(std::uint64_t end, bool crOnly = false);

  std::function<void(const Line&)> onLine_;
  std::string text_;
  bool cut_ = false;
  bool afterCr_ = false;
  std::uint64_t offset_ = 0;
  std::uint64_t start_ = 0;
  std::uint64_t contentEnd_ = 0;
};

// Feeds the whole of source to lines; false when it could not be read.
bool ReadAll(const IniSource& source, LineSplitter& lines);

// One name's value: its lines, continuations included.
struct Entry {
  bool named = false;              // false in a section that names nothing, or with no name
  std::string key;                 // group/name
  std::string spelled;             // the name as the line spells it
  std::string value;               // raw, continuations joined
  bool cut = false;                // value is only the start of one too long to be ours
  std::uint64_t start = 0;         // where its first line's content begins
  std::uint64_t contentEnd = 0;    // where its last line's content ends
};

// What a text holds, line by line. A group is a section's escaped name, ""
// for the application key; nullopt for a header that names nothing we could
// ask for.
class Scanner {
 public:
  virtual ~Scanner() = default;

  void OnLine(const Line& line);
  void Finish();

 protected:
  // An entry, whole, in the order of the text.
  virtual void OnEntry(const Entry&) {}
  // The end of a line that belongs to `group` and is not blank; ended: it
  // has its line ending.
  virtual void OnNonBlank(const std::optional<std::string>& /*group*/, std::uint64_t /*end*/,
                          bool /*ended*/) {}
  // A header with no "]": where one goes.
  virtual void OnUnclosedHeader(std::uint64_t /*at*/) {}
  // Whether the text ends inside a value that goes on.
  bool EndsInsideAValue() const { return endsOpen_; }
  // Where the text begins, after a byte-order mark.
  std::uint64_t TextStart() const { return textStart_; }

 private:
  void Header(const Line& line, std::string_view text);
  void AddToValue(const Line& line, std::string_view part);
  void Close();

  std::optional<std::string> group_ = std::string();  // above every header: [General]
  // The entry being read, its storage kept from one to the next: a big
  // file has millions.
  Entry entry_;
  bool open_ = false;
  std::string name_;
  std::uint64_t lastEnd_ = 0;
  bool lastEnded_ = false;
  bool endsOpen_ = false;
  std::uint64_t textStart_ = 0;
};

}  // namespace numbrado::ini
