#include "TicketReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "Arguments.h"
#include "Errors.h"
#include "Matcher.h"
#include "NamedStream.h"

namespace numbrado::cli {

BlockInput::BlockInput(std::FILE* file, std::string name)
    : file_(file), name_(std::move(name)), data_(new char[kBlockBytes]) {}

bool BlockInput::Refill() {
  pos_ = 0;
  errno = 0;
  end_ = std::fread(data_.get(), 1, kBlockBytes, file_);
  if (end_ == 0 && std::ferror(file_)) {
    throw RunError("cannot read " + name_ + ": " + (errno != 0 ? std::strerror(errno) : "read failed"));
  }
  return end_ > 0;
}

namespace {

// The base of both readers: where a fault is, and how it is told.
class ReaderBase : public TicketReader {
 public:
  explicit ReaderBase(BlockInput& input) : input_(input) {}
  std::string Where() const override {
    std::string where = "line " + std::to_string(line_);
    if (json_) where += ": ticket " + std::to_string(tickets_);
    return where;
  }

 protected:
  [[noreturn]] void Fail(const std::string& why) const {
    throw RunError("line " + std::to_string(line_) + ": " + why);
  }
  // A fault inside the ticket being read.
  [[noreturn]] void FailTicket(const std::string& why) const {
    if (json_) Fail("ticket " + std::to_string(tickets_ + 1) + ": " + why);
    Fail(why);
  }

  BlockInput& input_;
  std::uint64_t line_ = 0;
  std::uint64_t tickets_ = 0;
  bool json_ = false;
};

// Text and csv: one ticket a line, numbers followed by tabs or commas.
class LineReader : public ReaderBase {
 public:
  using ReaderBase::ReaderBase;

  bool Next(Ticket& ticket) override {
    carry_.clear();
    while (input_.Peek() >= 0) {
      const std::string_view block = input_.Block();
      const std::size_t at = block.find('\n');
      if (at != std::string_view::npos) {
        input_.Skip(at + 1);
        ++line_;
        if (carry_.empty()) {
          Parse(block.substr(0, at), ticket);
        } else {
          carry_.append(block.substr(0, at));
          Parse(carry_, ticket);
        }
        return true;
      }
      carry_.append(block);  // a line split between two blocks
      input_.Skip(block.size());
    }
    if (carry_.empty()) return false;
    ++line_;  // the last line without its line end
    Parse(carry_, ticket);
    return true;
  }

 private:
  // One line, without its line feed.
  void Parse(std::string_view text, Ticket& ticket) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    ticket.numbers.clear();
    std::size_t i = 0;
    while (i < text.size()) {
      std::uint64_t value = 0;
      const std::size_t start = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = std::min(value * 10 + static_cast<std::uint64_t>(text[i] - '0'), kNumberCap);
        ++i;
      }
      if (i == start || (i < text.size() && text[i] != '\t' && text[i] != ',')) {
        const std::size_t stop = text.find_first_of("\t,", start);
        const std::string_view field = text.substr(start, stop == std::string_view::npos ? stop : stop - start);
        FailTicket(field.empty() ? std::string("an empty field where a number belongs")
                                 : Quoted(field) + " is not a number");
      }
      ticket.numbers.push_back(value);
      ++i;  // the separator; one after the last number is allowed
    }
    ++tickets_;
  }

  std::string carry_;
};

// The "tickets" array of the object draw --format json writes; every other
// member is skipped.
class JsonReader : public ReaderBase {
 public:
  explicit JsonReader(BlockInput& input) : ReaderBase(input) {
    json_ = true;
    line_ = 1;
  }

  bool Next(Ticket& ticket) override {
    if (!inTickets_) {
      if (done_) return false;
      if (!FindTickets()) return false;
    } else {
      const int c = SkipSpace();
      input_.Get();
      if (c == ']') return LeaveTickets();
      if (c != ',') Fail("expected ',' or ']' between tickets, got " + Shown(c));
    }
    ReadTicket(ticket);
    return true;
  }

 private:
  int SkipSpace() {
    for (int c; (c = input_.Peek()) >= 0; input_.Get()) {
      if (c == '\n') {
        ++line_;
      } else if (c != ' ' && c != '\t' && c != '\r') {
        return c;
      }
    }
    return -1;
  }

  static std::string Shown(int c) {
    if (c < 0) return "the end of the input";
    return Quoted(std::string(1, static_cast<char>(c)));
  }

  void Expect(char wanted) {
    const int c = SkipSpace();
    if (c != static_cast<unsigned char>(wanted)) {
      Fail("expected " + Quoted(std::string(1, wanted)) + ", got " + Shown(c));
    }
    input_.Get();
  }

  std::string ReadString() {
    Expect('"');
    std::string text;
    for (int c; (c = input_.Get()) != '"';) {
      if (c < 0) Fail("a string without its end");
      if (c == '\n') ++line_;
      if (c == '\\') c = input_.Get();
      if (text.size() < 64) text += static_cast<char>(c);
    }
    return text;
  }

  void SkipValue() {
    int depth = 0;
    do {
      int c = SkipSpace();
      if (c < 0) Fail("the input ends inside the JSON object");
      if (c == '"') {
        ReadString();
      } else if (c == '{' || c == '[') {
        ++depth;
        input_.Get();
      } else if (c == '}' || c == ']') {
        if (depth == 0) Fail("expected a value, got " + Shown(c));
        --depth;
        input_.Get();
      } else if (c == ',' || c == ':') {
        if (depth == 0) Fail("expected a value, got " + Shown(c));
        input_.Get();
      } else {
        while ((c = input_.Peek()) >= 0 && std::strchr(" \t\r\n,:]}[{\"", c) == nullptr) input_.Get();
      }
    } while (depth > 0);
  }

  // Reads members up to the "tickets" array and into it; false when it is
  // empty and the object is read to its end.
  bool FindTickets() {
    if (!begun_) {
      begun_ = true;
      Expect('{');
      if (SkipSpace() == '}') {
        input_.Get();
        return Finish();
      }
    } else {
      // After the tickets: the rest of the object.
      const int c = SkipSpace();
      input_.Get();
      if (c == '}') return Finish();
      if (c != ',') Fail("expected ',' or '}', got " + Shown(c));
    }
    for (;;) {
      const std::string key = ReadString();
      Expect(':');
      if (key == "tickets" && !found_) {
        found_ = true;
        Expect('[');
        if (SkipSpace() != ']') {
          inTickets_ = true;
          return true;
        }
        input_.Get();
      } else {
        SkipValue();
      }
      const int c = SkipSpace();
      input_.Get();
      if (c == '}') return Finish();
      if (c != ',') Fail("expected ',' or '}', got " + Shown(c));
    }
  }

  bool LeaveTickets() {
    inTickets_ = false;
    return FindTickets();
  }

  bool Finish() {
    done_ = true;
    if (const int c = SkipSpace(); c >= 0) Fail(Shown(c) + " after the JSON object");
    if (!found_) Fail("the JSON object has no \"tickets\" array");
    return false;
  }

  void ReadTicket(Ticket& ticket) {
    ticket.numbers.clear();
    Expect('[');
    if (SkipSpace() == ']') {
      input_.Get();
      ++tickets_;
      return;
    }
    for (;;) {
      int c = SkipSpace();
      if (c < '0' || c > '9') {
        std::string word;
        while ((c = input_.Peek()) >= 0 && std::strchr(" \t\r\n,]", c) == nullptr && word.size() < 41) {
          word += static_cast<char>(input_.Get());
        }
        FailTicket(word.empty() ? "expected a number, got " + Shown(c) : Quoted(word) + " is not a number");
      }
      std::uint64_t value = 0;
      while ((c = input_.Peek()) >= '0' && c <= '9') {
        value = std::min(value * 10 + static_cast<std::uint64_t>(c - '0'), kNumberCap);
        input_.Get();
      }
      if (c >= 0 && std::strchr(" \t\r\n,]", c) == nullptr) FailTicket(Shown(c) + " after a number");
      ticket.numbers.push_back(value);
      c = SkipSpace();
      input_.Get();
      if (c == ']') break;
      if (c != ',') FailTicket("expected ',' or ']', got " + Shown(c));
    }
    ++tickets_;
  }

  bool begun_ = false, found_ = false, inTickets_ = false, done_ = false;
};

}  // namespace

std::unique_ptr<TicketReader> OpenTicketReader(BlockInput& input) {
  // JSON starts with '{'; text and csv with a number (or an empty ticket).
  for (int c; (c = input.Peek()) >= 0;) {
    if (c == '{') return std::make_unique<JsonReader>(input);
    if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
    // Blank space first: only JSON may have it; decide on the whole block.
    const std::string_view block = input.Block();
    const std::size_t first = block.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && block[first] == '{') return std::make_unique<JsonReader>(input);
    break;
  }
  return std::make_unique<LineReader>(input);
}

}  // namespace numbrado::cli
