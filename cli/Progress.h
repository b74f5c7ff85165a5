// A progress bar on standard error for long batches, shown only when
// standard error is a terminal and the tickets do not go to that terminal.
#pragma once

#include <chrono>
#include <cstdint>

namespace numbrado::cli {

// Whether the bar belongs on this run's standard error.
bool ProgressWanted(bool outputToStdout);

class Progress {
 public:
  Progress(std::uint64_t total, bool enabled);
  ~Progress() { Finish(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // `done` tickets written so far. Cheap enough to call every few thousand
  // draws; nothing shows during the first half second.
  void Update(std::uint64_t done);
  // Erases the bar, if one was drawn.
  void Finish();

 private:
  using Clock = std::chrono::steady_clock;
  std::uint64_t total_;
  bool enabled_;
  bool shown_ = false;
  Clock::time_point start_;
  Clock::time_point nextDraw_;
};

}  // namespace numbrado::cli
