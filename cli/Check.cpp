#include "Check.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#endif

#include "Arguments.h"
#include "Catalogue.h"
#include "Errors.h"
#include "Output.h"
#include "TicketBatch.h"

namespace numbrado::cli {

const std::string_view kCheckHelp =
    "Usage: numbrado-cli check --draw=N1,N2,... [--lottery=POSITION | --picks=K --pool=N]\n"
    "                          [--each] [--format=text|json] [FILE]\n"
    "Check tickets against the drawn numbers and count how many tickets match\n"
    "each number of them. The tickets are read from FILE, or standard input when\n"
    "there is none or it is -, in any format draw writes: text (tabs), csv\n"
    "(commas) or json (its \"tickets\" array).\n"
    "\n"
    "  -d, --draw=NUMBERS      the K drawn numbers, separated by commas\n"
    "  -l, --lottery=POSITION  a built-in lottery by its position in the list,\n"
    "                            0 to 16 (see 'numbrado-cli lotteries'); default 0\n"
    "  -k, --picks=K           numbers on each ticket (together with --pool)\n"
    "  -n, --pool=N            numbers run from 1 to N (together with --picks)\n"
    "      --each              first one line per ticket: its number (from 1),\n"
    "                            a tab and how many of its numbers were drawn\n"
    "  -f, --format=FORMAT     text (the default): 'Match m: COUNT' for every m\n"
    "                            from K down to 0; json: one object\n"
    "  -h, --help              display this help and exit\n"
    "\n"
    "A ticket with the wrong count of numbers, a number outside 1..N, a number\n"
    "twice or something that is not a number ends the run with exit status 1 and\n"
    "one line naming the line of the input; nothing is written to standard output.\n";

namespace {

enum class Format { Text, Json };

struct CheckRequest {
  std::uint32_t picks = 0;
  std::uint32_t pool = 0;
  std::string drawText;
  bool each = false;
  Format format = Format::Text;
  std::string input;  // empty or "-": standard input
};

CheckRequest ParseCheck(std::span<const std::string_view> args, bool& help) {
  static constexpr OptionSpec kSpecs[] = {
      {"draw", 'd', true},    {"lottery", 'l', true}, {"picks", 'k', true},
      {"pool", 'n', true},    {"each", '\3', false},  {"format", 'f', true},
  };
  const ParsedArguments parsed = ParseArguments(args, kSpecs);
  help = parsed.help;
  CheckRequest request;
  if (help) return request;

  std::optional<std::uint32_t> lottery, picks, pool;
  bool drawGiven = false;
  for (const auto& [spec, value] : parsed.options) {
    const std::string what = "--" + std::string(spec->name);
    switch (spec->letter) {
      case 'd':
        request.drawText = value;
        drawGiven = true;
        break;
      case 'l': lottery = ParseNumber(what, value); break;
      case 'k': picks = ParseNumber(what, value); break;
      case 'n': pool = ParseNumber(what, value); break;
      case '\3': request.each = true; break;
      case 'f':
        if (value == "text") {
          request.format = Format::Text;
        } else if (value == "json") {
          request.format = Format::Json;
        } else {
          throw UsageError("--format: unknown format " + Quoted(value) + " (text or json)");
        }
        break;
      default: break;
    }
  }
  if (parsed.operands.size() > 1) {
    throw UsageError("unexpected argument " + Quoted(parsed.operands[1]), true);
  }
  if (!parsed.operands.empty()) request.input = parsed.operands.front();
  if (!drawGiven) throw UsageError("check needs the drawn numbers, e.g. '--draw 1,2,3,4,5,6'", true);
  const TicketShape shape = ChooseTicketShape(lottery, picks, pool);
  request.picks = shape.picks;
  request.pool = shape.pool;
  return request;
}

// A number as read from a ticket: the digits' value, capped above 2^32 so
// that a long run of digits cannot overflow.
constexpr std::uint64_t kCap = std::uint64_t{1} << 33;

std::string ShownNumber(std::uint64_t value) {
  return value >= kCap ? std::string("a number above 4294967295") : std::to_string(value);
}

// One ticket at a time, against the draw: in a bit set when the pool has at
// most 256 numbers, else by binary search in the sorted draw.
class Matcher {
 public:
  Matcher(std::uint32_t picks, std::uint32_t pool, const std::vector<std::uint32_t>& draw)
      : picks_(picks), pool_(pool), small_(pool <= 256) {
    if (small_) {
      for (std::uint32_t n : draw) drawBits_[(n - 1) >> 6] |= std::uint64_t{1} << ((n - 1) & 63);
    } else {
      sortedDraw_ = draw;
      std::sort(sortedDraw_.begin(), sortedDraw_.end());
    }
  }

  void Begin() {
    count_ = 0;
    if (small_) {
      seen_ = {};
    } else {
      ticket_.clear();
    }
  }

  // Takes a number; gives the fault, or an empty string.
  std::string Add(std::uint64_t value) {
    if (value < 1 || value > pool_) {
      return ShownNumber(value) + " is outside 1.." + std::to_string(pool_);
    }
    const auto n = static_cast<std::uint32_t>(value);
    ++count_;
    if (small_) {
      std::uint64_t& word = seen_[(n - 1) >> 6];
      const std::uint64_t bit = std::uint64_t{1} << ((n - 1) & 63);
      if ((word & bit) != 0) return std::to_string(n) + " is repeated";
      word |= bit;
    } else {
      ticket_.push_back(n);
    }
    return {};
  }

  // The ticket's matches; or a fault in `why`.
  std::uint32_t Finish(std::string& why) {
    if (count_ != picks_) {
      why = std::to_string(count_) + (count_ == 1 ? " number" : " numbers") + ", expected " +
            std::to_string(picks_);
      return 0;
    }
    std::uint32_t matches = 0;
    if (small_) {
      for (std::size_t i = 0; i < 4; ++i) {
        matches += static_cast<std::uint32_t>(std::popcount(seen_[i] & drawBits_[i]));
      }
      return matches;
    }
    std::sort(ticket_.begin(), ticket_.end());
    for (std::size_t i = 0; i < ticket_.size(); ++i) {
      if (i > 0 && ticket_[i] == ticket_[i - 1]) {
        why = std::to_string(ticket_[i]) + " is repeated";
        return 0;
      }
      if (std::binary_search(sortedDraw_.begin(), sortedDraw_.end(), ticket_[i])) ++matches;
    }
    return matches;
  }

 private:
  std::uint32_t picks_, pool_;
  bool small_;
  std::uint32_t count_ = 0;
  std::array<std::uint64_t, 4> drawBits_{}, seen_{};
  std::vector<std::uint32_t> sortedDraw_, ticket_;
};

std::vector<std::uint32_t> ParseDraw(const CheckRequest& request) {
  std::vector<std::uint32_t> draw;
  Matcher dup(request.picks, request.pool, {});
  dup.Begin();
  std::string_view rest = request.drawText;
  while (!rest.empty()) {
    const std::size_t comma = rest.find(',');
    const std::string_view field = rest.substr(0, comma);
    const std::uint32_t n = ParseNumber("--draw", field);
    if (std::string why = dup.Add(n); !why.empty()) throw UsageError("--draw: " + why);
    draw.push_back(n);
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
    if (rest.empty()) ParseNumber("--draw", rest);  // a trailing comma: "got nothing"
  }
  std::string why;
  dup.Finish(why);
  if (!why.empty()) throw UsageError("--draw: " + why);
  return draw;
}

// The input, read in large blocks.
class Input {
 public:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;

  explicit Input(const std::string& path) : data_(new char[kBlock]) {
    if (path.empty() || path == "-") {
      file_ = stdin;
      name_ = "standard input";
#ifdef _WIN32
      _setmode(_fileno(stdin), _O_BINARY);
#endif
    } else {
      errno = 0;
      file_ = std::fopen(path.c_str(), "rb");
      if (file_ == nullptr) {
        throw RunError("cannot open " + Quoted(path) + " for reading: " + std::strerror(errno));
      }
      owns_ = true;
      name_ = Quoted(path);
    }
  }
  ~Input() {
    if (owns_) std::fclose(file_);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;

  // Reads the next block; false at the end.
  bool Refill() {
    pos_ = 0;
    errno = 0;
    end_ = std::fread(data_.get(), 1, kBlock, file_);
    if (end_ == 0 && std::ferror(file_)) {
      throw RunError("cannot read " + name_ + ": " + (errno != 0 ? std::strerror(errno) : "read failed"));
    }
    return end_ > 0;
  }
  // The next byte, or -1 at the end.
  int Peek() {
    if (pos_ == end_ && !Refill()) return -1;
    return static_cast<unsigned char>(data_[pos_]);
  }
  int Get() {
    const int c = Peek();
    if (c >= 0) ++pos_;
    return c;
  }
  // What is left of the current block; Skip takes n bytes of it.
  std::string_view Block() const { return {data_.get() + pos_, end_ - pos_}; }
  void Skip(std::size_t n) { pos_ += n; }

 private:
  std::FILE* file_ = nullptr;
  bool owns_ = false;
  std::string name_;
  std::unique_ptr<char[]> data_;
  std::size_t pos_ = 0, end_ = 0;
};

// Where the --each lines wait until the whole input has proved good.
class EachLines {
 public:
  EachLines() {
    file_ = std::tmpfile();
#ifdef _WIN32
    if (file_ == nullptr) {  // the C runtime's tmpfile writes to the root of the drive
      char dir[MAX_PATH + 1], name[MAX_PATH + 1];
      if (GetTempPathA(sizeof dir, dir) != 0 && GetTempFileNameA(dir, "nbc", 0, name) != 0) {
        file_ = std::fopen(name, "w+bTD");  // removed when closed
      }
    }
#endif
    if (file_ == nullptr) throw RunError(std::string("cannot create a temporary file: ") + std::strerror(errno));
    buffer_.reserve(kBlock + 32);
  }
  ~EachLines() { std::fclose(file_); }
  EachLines(const EachLines&) = delete;
  EachLines& operator=(const EachLines&) = delete;

  void Add(std::uint64_t ticket, std::uint32_t matches) {
    char line[32];
    char* p = std::to_chars(line, line + 20, ticket).ptr;
    *p++ = '\t';
    p = Output::WriteDecimal(p, matches);
    *p++ = '\n';
    buffer_.append(line, p);
    if (buffer_.size() >= kBlock) Spill();
  }

  void CopyTo(Output& out) {
    Spill();
    std::rewind(file_);
    std::unique_ptr<char[]> block(new char[kBlock]);
    for (std::size_t n; (n = std::fread(block.get(), 1, kBlock, file_)) > 0;) {
      out.Append(std::string_view(block.get(), n));
    }
    if (std::ferror(file_)) throw RunError("cannot read the temporary file back");
  }

 private:
  static constexpr std::size_t kBlock = std::size_t{1} << 20;
  void Spill() {
    if (buffer_.empty()) return;
    errno = 0;
    if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) {
      throw RunError(std::string("cannot write the temporary file: ") +
                     (errno != 0 ? std::strerror(errno) : "write failed"));
    }
    buffer_.clear();
  }
  std::FILE* file_ = nullptr;
  std::string buffer_;
};

class Checker {
 public:
  Checker(const CheckRequest& request, const std::vector<std::uint32_t>& draw, Input& input,
          EachLines* each)
      : matcher_(request.picks, request.pool, draw), input_(input), each_(each),
        counts_(std::size_t{request.picks} + 1, 0) {}

  void Run() {
    // JSON starts with '{'; text and csv with a number (or an empty ticket).
    for (int c; (c = input_.Peek()) >= 0;) {
      if (c == '{') return ReadJson();
      if (c != ' ' && c != '\t' && c != '\r' && c != '\n') break;
      // Blank space first: only JSON may have it; decide on the whole block.
      const std::string_view block = input_.Block();
      const std::size_t first = block.find_first_not_of(" \t\r\n");
      if (first != std::string_view::npos && block[first] == '{') {
        return ReadJson();
      }
      break;
    }
    ReadLines();
  }

  const std::vector<std::uint64_t>& Counts() const { return counts_; }
  std::uint64_t Tickets() const { return tickets_; }

 private:
  [[noreturn]] void Fail(const std::string& why) const {
    throw RunError("line " + std::to_string(line_) + ": " + why);
  }
  [[noreturn]] void FailTicket(const std::string& why) const {
    if (json_) Fail("ticket " + std::to_string(tickets_ + 1) + ": " + why);
    Fail(why);
  }

  void Done(std::uint32_t matches) {
    ++counts_[matches];
    ++tickets_;
    if (each_ != nullptr) each_->Add(tickets_, matches);
  }

  // One line of text or csv, without its line feed.
  void Line(std::string_view text) {
    if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
    matcher_.Begin();
    std::size_t i = 0;
    while (i < text.size()) {
      std::uint64_t value = 0;
      const std::size_t start = i;
      while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
        value = std::min(value * 10 + static_cast<std::uint64_t>(text[i] - '0'), kCap);
        ++i;
      }
      if (i == start || (i < text.size() && text[i] != '\t' && text[i] != ',')) {
        const std::size_t stop = text.find_first_of("\t,", start);
        const std::string_view field = text.substr(start, stop == std::string_view::npos ? stop : stop - start);
        FailTicket(field.empty() ? std::string("an empty field where a number belongs")
                                 : Quoted(field) + " is not a number");
      }
      if (std::string why = matcher_.Add(value); !why.empty()) FailTicket(why);
      ++i;  // the separator; one after the last number is allowed
    }
    std::string why;
    const std::uint32_t matches = matcher_.Finish(why);
    if (!why.empty()) FailTicket(why);
    Done(matches);
  }

  void ReadLines() {
    std::string carry;  // a line split between two blocks
    while (input_.Peek() >= 0) {
      const std::string_view block = input_.Block();
      std::size_t from = 0;
      for (std::size_t at; (at = block.find('\n', from)) != std::string_view::npos; from = at + 1) {
        ++line_;
        if (carry.empty()) {
          Line(block.substr(from, at - from));
        } else {
          carry.append(block.substr(from, at - from));
          Line(carry);
          carry.clear();
        }
      }
      carry.append(block.substr(from));
      input_.Skip(block.size());
    }
    if (!carry.empty()) {  // the last line without its line end
      ++line_;
      Line(carry);
    }
  }

  // ---- json ----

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

  void ReadTickets() {
    Expect('[');
    if (SkipSpace() == ']') {
      input_.Get();
      return;
    }
    for (;;) {
      Expect('[');
      matcher_.Begin();
      if (SkipSpace() == ']') {
        input_.Get();
      } else {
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
            value = std::min(value * 10 + static_cast<std::uint64_t>(c - '0'), kCap);
            input_.Get();
          }
          if (c >= 0 && std::strchr(" \t\r\n,]", c) == nullptr) {
            FailTicket(Shown(c) + " after a number");
          }
          if (std::string why = matcher_.Add(value); !why.empty()) FailTicket(why);
          c = SkipSpace();
          input_.Get();
          if (c == ']') break;
          if (c != ',') FailTicket("expected ',' or ']', got " + Shown(c));
        }
      }
      std::string why;
      const std::uint32_t matches = matcher_.Finish(why);
      if (!why.empty()) FailTicket(why);
      Done(matches);
      const int c = SkipSpace();
      input_.Get();
      if (c == ']') return;
      if (c != ',') Fail("expected ',' or ']' between tickets, got " + Shown(c));
    }
  }

  void ReadJson() {
    json_ = true;
    line_ = 1;
    Expect('{');
    bool found = false;
    if (SkipSpace() == '}') {
      input_.Get();
    } else {
      for (;;) {
        const std::string key = ReadString();
        Expect(':');
        if (key == "tickets" && !found) {
          ReadTickets();
          found = true;
        } else {
          SkipValue();
        }
        const int c = SkipSpace();
        input_.Get();
        if (c == '}') break;
        if (c != ',') Fail("expected ',' or '}', got " + Shown(c));
      }
    }
    if (const int c = SkipSpace(); c >= 0) Fail(Shown(c) + " after the JSON object");
    if (!found) Fail("the JSON object has no \"tickets\" array");
  }

  Matcher matcher_;
  Input& input_;
  EachLines* each_;
  std::vector<std::uint64_t> counts_;
  std::uint64_t tickets_ = 0;
  std::uint64_t line_ = 0;
  bool json_ = false;
};

}  // namespace

int RunCheck(std::span<const std::string_view> args) {
  bool help = false;
  const CheckRequest request = ParseCheck(args, help);
  if (help) {
    Output out;
    out.Append(kCheckHelp);
    out.Close();
    return kExitOk;
  }
  std::vector<std::uint32_t> draw = ParseDraw(request);
  std::sort(draw.begin(), draw.end());

  Input input(request.input);
  std::optional<EachLines> each;
  if (request.each) each.emplace();
  Checker checker(request, draw, input, each ? &*each : nullptr);
  checker.Run();

  // The whole input was good: now, and only now, the output.
  Output out;
  if (each) each->CopyTo(out);
  std::string summary;
  const std::vector<std::uint64_t>& counts = checker.Counts();
  if (request.format == Format::Text) {
    for (std::size_t m = counts.size(); m-- > 0;) {
      summary += "Match " + std::to_string(m) + ": " + std::to_string(counts[m]) + "\n";
    }
  } else {
    summary += "{\"draw\":[";
    for (std::size_t i = 0; i < draw.size(); ++i) {
      if (i > 0) summary += ',';
      summary += std::to_string(draw[i]);
    }
    summary += "],\"tickets\":" + std::to_string(checker.Tickets()) + ",\"matches\":{";
    for (std::size_t m = counts.size(); m-- > 0;) {
      summary += "\"" + std::to_string(m) + "\":" + std::to_string(counts[m]);
      if (m > 0) summary += ',';
    }
    summary += "}}\n";
  }
  out.Append(summary);
  out.Close();
  return kExitOk;
}

}  // namespace numbrado::cli
