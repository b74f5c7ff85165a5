#include "Progress.h"

#include <cstdio>
#include <string>

#ifdef _WIN32
#include <io.h>
#define NUMBRADO_ISATTY _isatty
#else
#include <unistd.h>
#define NUMBRADO_ISATTY isatty
#endif

namespace numbrado::cli {
namespace {

constexpr auto kQuietStart = std::chrono::milliseconds(500);
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
constexpr int kBarWidth = 30;
constexpr int kLineWidth = 79;

}  // namespace

bool ProgressWanted(bool outputToStdout) {
  if (!NUMBRADO_ISATTY(2)) return false;
  // Tickets printed on the same terminal would be torn apart by the bar.
  return !(outputToStdout && NUMBRADO_ISATTY(1));
}

Progress::Progress(std::uint64_t total, bool enabled)
    : total_(total), enabled_(enabled && total > 0), start_(Clock::now()),
      nextDraw_(start_ + kQuietStart) {}

void Progress::Update(std::uint64_t done) {
  if (!enabled_) return;
  const Clock::time_point now = Clock::now();
  if (now < nextDraw_) return;
  nextDraw_ = now + kRedrawEvery;

  const double fraction = static_cast<double>(done) / static_cast<double>(total_);
  const int filled = static_cast<int>(fraction * kBarWidth);
  std::string line = "\r[";
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(kBarWidth - filled), '.');
  char tail[64];
  std::snprintf(tail, sizeof tail, "] %3d%%  %llu of %llu tickets",
                static_cast<int>(fraction * 100.0), static_cast<unsigned long long>(done),
                static_cast<unsigned long long>(total_));
  line += tail;
  std::fputs(line.c_str(), stderr);
  shown_ = true;
}

void Progress::Finish() {
  if (!shown_) return;
  shown_ = false;
  std::string blank = "\r";
  blank.append(kLineWidth, ' ');
  blank += '\r';
  std::fputs(blank.c_str(), stderr);
}

}  // namespace numbrado::cli
