// The progress bar's timing and drawing on a simulated clock: its half
// second of silence, its pace and its width are exact here on any machine.
// (cli_terminal_test meets the same bar on a real terminal.)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Generators.h"
#include "Output.h"
#include "Progress.h"
#include "TicketStream.h"


namespace numbrado::cli {
namespace {

using std::chrono::milliseconds;

class SimulatedClock : public ProgressClock {
 public:
  time_point Now() override {
    const time_point now = now_;
    now_ += tick_;
    return now;
  }
  void Advance(std::chrono::nanoseconds by) { now_ += by; }
  // Every reading moves the clock on by `tick`: time that passes with work.
  void TickPerReading(std::chrono::nanoseconds tick) { tick_ = tick; }

 private:
  time_point now_{};
  std::chrono::nanoseconds tick_{0};
};

// What the bar wrote, as its frames (each redraw) and what is left on the
// cursor's line at the end.
struct Screen {
  std::vector<std::string> frames;
  std::vector<std::string> lines;  // whole lines written above the bar
  std::string lastLine;
};

Screen Parse(const std::string& raw) {
  Screen screen;
  std::string line, piece;  // the cursor's line; what was written since the last \r
  std::size_t column = 0;
  auto endPiece = [&] {
    if (piece.find('%') != std::string::npos) screen.frames.push_back(piece);
    piece.clear();
  };
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\r') {
      endPiece();
      column = 0;
    } else if (raw[i] == '\n') {
      endPiece();
      while (!line.empty() && line.back() == ' ') line.pop_back();  // as the console shows it
      screen.lines.push_back(line);
      line.clear();
      column = 0;
    } else if (raw.compare(i, 3, "\033[K") == 0) {
      line.resize(column);
      i += 2;
    } else {
      piece += raw[i];
      if (column < line.size()) line[column] = raw[i]; else line += raw[i];
      ++column;
    }
  }
  endPiece();
  // A console without escape sequences clears with spaces.
  while (!line.empty() && line.back() == ' ') line.pop_back();
  screen.lastLine = line;
  return screen;
}

// A scratch file standing in for standard error; COLUMNS gives the width.
class ProgressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
    SetColumns("80");
  }
  void TearDown() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  static void SetColumns(const char* columns) {
#ifdef _WIN32
    _putenv_s("COLUMNS", columns);
#else
    setenv("COLUMNS", columns, 1);
#endif
  }
  int Fd() { return fileno(file_); }
  Screen Written() {
    std::string raw;
    std::rewind(file_);
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, file_)) > 0;) raw.append(buffer, n);
    return Parse(raw);
  }

  SimulatedClock clock_;
  std::FILE* file_ = nullptr;
};

TEST_F(ProgressTest, SilentForHalfASecondThenAtMostTenFramesASecond) {
  {
    Progress progress(100, true, clock_, Fd());
    // (time of the update, whether a frame is drawn)
    const std::pair<int, bool> kUpdates[] = {
        {0, false}, {100, false}, {499, false},  // the quiet start
        {500, true},                             // the first frame
        {550, false}, {599, false},              // too soon after it
        {600, true}, {650, false}, {1000, true}, {1099, false}, {1100, true},
    };
    int at = 0;
    std::size_t frames = 0;
    for (const auto& [when, drawn] : kUpdates) {
      SCOPED_TRACE(when);
      clock_.Advance(milliseconds(when - at));
      at = when;
      progress.Update(when / 2000.0, static_cast<std::uint64_t>(when / 20));
      if (drawn) ++frames;
      EXPECT_EQ(Written().frames.size(), frames);
    }
  }
  const Screen screen = Written();
  ASSERT_EQ(screen.frames.size(), 4u);
  EXPECT_NE(screen.frames[0].find(" 25%  25 of 100 tickets"), std::string::npos) << screen.frames[0];
  EXPECT_NE(screen.frames[3].find(" 55%  55 of 100 tickets"), std::string::npos) << screen.frames[3];
  EXPECT_EQ(screen.lastLine, "") << "the bar was left on screen";
}

TEST_F(ProgressTest, NothingWhenDisabledOrNeverDue) {
  {
    Progress off(100, false, clock_, Fd());
    clock_.Advance(std::chrono::seconds(5));
    off.Update(0.5, 50);
    off.Say("numbrado-cli: seed 1");  // said whether or not a bar shows
  }
  {
    Progress quick(100, true, clock_, Fd());
    clock_.Advance(milliseconds(499));
    quick.Update(1.0, 100);
    quick.Finish();
  }
  const Screen screen = Written();
  EXPECT_TRUE(screen.frames.empty());
  EXPECT_EQ(screen.lines, std::vector<std::string>{"numbrado-cli: seed 1"});
  EXPECT_EQ(screen.lastLine, "");
}

TEST_F(ProgressTest, ALineSaidGoesAboveTheBarWhichComesBackAtOnce) {
  Progress progress(10, true, clock_, Fd());
  clock_.Advance(milliseconds(500));
  progress.Update(0.1, 1);
  clock_.Advance(milliseconds(1));
  progress.Say("numbrado-cli: seed 7");
  progress.Update(0.2, 2);  // not a redraw interval later, but the bar was wiped
  progress.Finish();
  const Screen screen = Written();
  ASSERT_EQ(screen.lines.size(), 1u);
  EXPECT_EQ(screen.lines[0], "numbrado-cli: seed 7") << "the bar was not cleared first";
  ASSERT_EQ(screen.frames.size(), 2u);
  EXPECT_NE(screen.frames[1].find(" 20%"), std::string::npos) << screen.frames[1];
  EXPECT_EQ(screen.lastLine, "");
}

struct WidthRow {
  const char* columns;
  std::size_t width;      // of every frame: one column less than the terminal
  bool bar, counts;
  const char* why;
};

const WidthRow kWidths[] = {
    {"80", 79, true, true, "a bar, the percentage and the ticket counts"},
    {"30", 29, true, false, "no room for the counts"},
    {"12", 4, false, false, "no room for a bar: the percentage alone"},
    {"5", 4, false, false, "a sliver: the percentage just fits"},
    {"0", 79, true, true, "no sane COLUMNS: 80"},
    {"100000", 79, true, true, "an absurd COLUMNS: 80"},
};

TEST_F(ProgressTest, FramesFitTheWidth) {
  for (const WidthRow& row : kWidths) {
    SCOPED_TRACE(row.why);
    std::rewind(file_);
    ASSERT_EQ(std::fflush(file_), 0);
    SetColumns(row.columns);
    std::string frame;
    {
      Progress progress(20000000, true, clock_, Fd());
      clock_.Advance(milliseconds(600));
      progress.Update(0.5, 10000000);
      const Screen screen = Written();
      ASSERT_EQ(screen.frames.size(), 1u);
      frame = screen.frames.back();
    }
    EXPECT_EQ(frame.size(), row.width) << frame;
    EXPECT_EQ(frame.front() == '[', row.bar) << frame;
    EXPECT_EQ(frame.find("10000000 of 20000000 tickets") != std::string::npos, row.counts) << frame;
    if (row.bar) {
      const std::size_t cells = frame.find(']') - 1;
      const auto filled = static_cast<std::size_t>(std::count(frame.begin(), frame.end(), '#'));
      EXPECT_EQ(filled, cells / 2) << frame;
    }
    // Start the next row on an empty file.
    std::fclose(file_);
    file_ = std::tmpfile();
    ASSERT_NE(file_, nullptr);
  }
}

// One huge ticket takes seconds before its first number is written: the
// bar follows its draws. The clock moves on a little at each reading, as
// time passes with the work, so the frames depend only on how often the
// drawing looks at the clock, never on how fast this machine is.
TEST_F(ProgressTest, TheBarMovesDuringOneHugeTicket) {
  const std::filesystem::path out = std::filesystem::temp_directory_path() / "numbrado-progress-huge.txt";
  clock_.TickPerReading(milliseconds(20));
  {
    Output output(out.string());
    Progress progress(1, true, clock_, Fd());
    GeneratorSet generators;
    generators.Reseed(1);
    const TicketSpec spec{400000, 4294967295u, GeneratorKind::Recommended, 1};
    StreamTickets(generators, spec, kTextStyle, output, progress);
    progress.Finish();
    output.Close();
  }
  {
    std::ifstream in(out, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 400000) << "the whole ticket went out";
    EXPECT_TRUE(text.ends_with("\r\n"));
  }
  std::filesystem::remove(out);

  const Screen screen = Written();
  std::vector<int> seen;
  for (const std::string& frame : screen.frames) {
    const std::size_t sign = frame.find('%');
    std::size_t from = sign;
    while (from > 0 && frame[from - 1] >= '0' && frame[from - 1] <= '9') --from;
    const int percent = std::stoi(frame.substr(from, sign - from));
    if (percent < 100) {
      EXPECT_NE(frame.find("0 of 1 ticket"), std::string::npos) << frame;
    }
    if (!seen.empty()) {
      EXPECT_GE(percent, seen.back()) << "went backwards";
    }
    if (seen.empty() || percent != seen.back()) seen.push_back(percent);
  }
  const auto whileDrawing = std::count_if(seen.begin(), seen.end(), [](int p) { return p < 50; });
  EXPECT_GE(whileDrawing, 3) << "the bar stood still while the ticket was drawn";
  EXPECT_EQ(screen.lastLine, "");
}

}  // namespace
}  // namespace numbrado::cli
