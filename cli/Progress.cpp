#include "Progress.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Platform.h"

namespace numbrado::cli {
namespace {

constexpr int kMaxWidth = 1000;
constexpr std::size_t kMinBar = 10;

// Where the bar goes; read by the signal handlers too.
volatile std::sig_atomic_t gErrorFd = 2;

class SteadyClock final : public ProgressClock {
 public:
  time_point Now() override { return std::chrono::steady_clock::now(); }
};

// Columns of the bar on screen, 0 for none; read by the signal handler.
volatile std::sig_atomic_t gShownWidth = 0;

// What Ctrl-C does first while a bar is enabled.
void ClearShownBar() {
  if (gShownWidth > 0) platform::ClearTerminalLine(gErrorFd, gShownWidth);
}

}  // namespace

ProgressClock& ProgressClock::Steady() {
  static SteadyClock clock;
  return clock;
}

bool ProgressWanted(int outputFd) {
  if (!platform::IsTerminal(2)) return false;
  // Tickets printed on the same terminal would be torn apart by the bar.
  return !platform::SameTerminal(outputFd, 2);
}

Progress::Progress(std::uint64_t tickets, bool enabled, ProgressClock& clock, int errorFd)
    : tickets_(tickets), enabled_(enabled && tickets > 0), clock_(clock), nextDraw_(clock.Now() + kQuietStart) {
  gErrorFd = errorFd;  // Say writes there even when no bar shows
  if (!enabled_) return;
  // Only when the terminal cannot tell its width.
  if (const char* columns = std::getenv("COLUMNS"); columns != nullptr) {
    const long value = std::strtol(columns, nullptr, 10);
    if (value > 0 && value <= kMaxWidth) fallbackWidth_ = static_cast<int>(value);
  }
  platform::CatchInterrupts(ClearShownBar);
  handling_ = true;
}

Progress::~Progress() {
  Finish();
  if (handling_) platform::ReleaseInterrupts();
}

void Progress::Update(double fraction, std::uint64_t done) {
  if (!enabled_) return;
  const time_point now = clock_.Now();
  if (now < nextDraw_) return;
  nextDraw_ = now + kRedrawEvery;
  Draw(fraction, done);
}

void Progress::Draw(double fraction, std::uint64_t done) {
  int width = platform::TerminalWidth(gErrorFd);
  if (width <= 0) width = fallbackWidth_;
  // The last column is left free: writing there wraps on some terminals.
  const auto room = static_cast<std::size_t>(std::clamp(width, 1, kMaxWidth) - 1);
  fraction = std::clamp(fraction, 0.0, 1.0);

  char percent[8];
  std::snprintf(percent, sizeof percent, " %3d%%", static_cast<int>(fraction * 100.0));
  char counts[64];
  std::snprintf(counts, sizeof counts, "  %llu of %llu ticket%s", static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(tickets_), tickets_ == 1 ? "" : "s");
  std::string tail = percent;
  if (room >= 2 + kMinBar + tail.size() + std::string_view(counts).size()) tail += counts;
  std::string line = "\r";
  if (room >= 2 + kMinBar + tail.size()) {
    const std::size_t bar = room - 2 - tail.size();
    const auto filled = static_cast<std::size_t>(fraction * static_cast<double>(bar));
    line += '[';
    line.append(filled, '#');
    line.append(bar - filled, '.');
    line += ']';
    line += tail;
  } else {
    line += tail.substr(1, room);  // too narrow for a bar: the percentage, as much as fits
  }
  gShownWidth = static_cast<int>(room);  // before writing: Ctrl-C may come in the middle
  platform::WriteTerminal(gErrorFd, line.data(), line.size());
  shown_ = true;
}

void Progress::Say(std::string_view line) {
  const bool wasShown = shown_;
  Finish();
  std::string text(line);
  text += '\n';
  platform::WriteTerminal(gErrorFd, text.data(), text.size());
  if (wasShown) nextDraw_ = clock_.Now();  // back at the next update
}

void Progress::Finish() {
  if (!shown_) return;
  shown_ = false;
  platform::ClearTerminalLine(gErrorFd, gShownWidth);
  gShownWidth = 0;
}

}  // namespace numbrado::cli
