// A progress bar on standard error for long batches, shown only when
// standard error is a terminal and the tickets do not go to that terminal.
#pragma once

#include <chrono>
#include <cstdint>
#include <string_view>

namespace numbrado::cli {

// Whether the bar belongs on this run's standard error, the tickets being
// written to the descriptor `outputFd`.
bool ProgressWanted(int outputFd);

// The time the bar goes by: the steady clock, or a test's own, so that its
// delay and its pace are inputs rather than a property of the machine.
class ProgressClock {
 public:
  using time_point = std::chrono::steady_clock::time_point;
  virtual ~ProgressClock() = default;
  virtual time_point Now() = 0;
  // The process's steady clock.
  static ProgressClock& Steady();
};

// While a bar is enabled, Ctrl-C (and SIGTERM) first clears a drawn bar,
// then ends the process by that signal as before.
class Progress {
 public:
  // Nothing shows during the first kQuietStart; then the bar is redrawn at
  // most once every kRedrawEvery.
  static constexpr auto kQuietStart = std::chrono::milliseconds(500);
  static constexpr auto kRedrawEvery = std::chrono::milliseconds(100);

  // The bar goes to the descriptor `errorFd` (standard error but in tests).
  Progress(std::uint64_t tickets, bool enabled, ProgressClock& clock = ProgressClock::Steady(),
           int errorFd = 2);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `fraction` of the batch done, `done` tickets written. Cheap enough to
  // call every few thousand draws: one clock read. A bar drawn is as wide
  // as the terminal is at that moment.
  void Update(double fraction, std::uint64_t done);
  // Writes `line` on a line of its own, above the bar if one is drawn.
  void Say(std::string_view line);
  // Erases the bar, if one was drawn.
  void Finish();
  // Whether the bar may show at all: otherwise there is nothing to update.
  bool Enabled() const { return enabled_; }

 private:
  using time_point = ProgressClock::time_point;
  void Draw(double fraction, std::uint64_t done);

  std::uint64_t tickets_;
  bool enabled_;
  bool shown_ = false;
  bool handling_ = false;  // our signal handlers are in place
  int fallbackWidth_ = 80;
  ProgressClock& clock_;
  time_point nextDraw_;
};

}  // namespace numbrado::cli
