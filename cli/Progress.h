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

// While a bar is enabled, Ctrl-C (and SIGTERM) first clears a drawn bar,
// then ends the process by that signal as before.
class Progress {
 public:
  Progress(std::uint64_t tickets, bool enabled);
  ~Progress();
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `fraction` of the batch done, `done` tickets written. Cheap enough to
  // call every few thousand draws: one clock read. Nothing shows during the
  // first half second; then the bar is redrawn ten times a second, as wide
  // as the terminal is at that moment.
  void Update(double fraction, std::uint64_t done);
  // Writes `line` on a line of its own, above the bar if one is drawn.
  void Say(std::string_view line);
  // Erases the bar, if one was drawn.
  void Finish();
  // Whether the bar may show at all: otherwise there is nothing to update.
  bool Enabled() const { return enabled_; }

 private:
  using Clock = std::chrono::steady_clock;
  void Draw(double fraction, std::uint64_t done);

  std::uint64_t tickets_;
  bool enabled_;
  bool shown_ = false;
  bool handling_ = false;  // our signal handlers are in place
  int fallbackWidth_ = 80;
  Clock::time_point start_;
  Clock::time_point nextDraw_;
};

}  // namespace numbrado::cli
