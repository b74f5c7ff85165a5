#include "Progress.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <windows.h>
#else
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifdef _WIN32
// The console has one screen buffer per process: a terminal on both sides is
// the same one. Older consoles know no escape sequences, so a line is
// cleared with spaces.
bool IsTerminal(int fd) { return _isatty(fd) != 0; }
bool SameTerminal(int a, int b) { return IsTerminal(a) && IsTerminal(b); }
void WriteError(const char* text, std::size_t size) {
  (void)!_write(gErrorFd, text, static_cast<unsigned>(size));
}
int TerminalWidth() {
  CONSOLE_SCREEN_BUFFER_INFO info;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(gErrorFd));
  if (GetConsoleScreenBufferInfo(handle, &info)) {
    return info.srWindow.Right - info.srWindow.Left + 1;
  }
  return 0;
}
volatile std::sig_atomic_t gShownWidth = 0;  // columns of the bar on screen, 0 for none
void ClearLine() {
  char spaces[64];
  std::memset(spaces, ' ', sizeof spaces);
  WriteError("\r", 1);
  for (int left = gShownWidth; left > 0; left -= 64) {
    WriteError(spaces, static_cast<std::size_t>(std::min(left, 64)));
  }
  WriteError("\r", 1);
}
// Runs on the console's control thread; a console program ended by Ctrl-C
// exits with STATUS_CONTROL_C_EXIT.
extern "C" void OnInterrupt(int) {
  if (gShownWidth > 0) ClearLine();
  _exit(static_cast<int>(0xC000013Au));
}
void (*gOldInterrupt)(int) = SIG_DFL;
bool InstallHandlers() {
  gOldInterrupt = std::signal(SIGINT, OnInterrupt);
  return true;
}
void RestoreHandlers() { std::signal(SIGINT, gOldInterrupt); }
#else
bool IsTerminal(int fd) { return isatty(fd) != 0; }
bool SameTerminal(int a, int b) {
  struct stat sa {}, sb {};
  if (fstat(a, &sa) != 0 || fstat(b, &sb) != 0) return false;
  if (sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino) return true;
#ifdef TIOCGDEV
  // /dev/tty is a node of its own standing for the controlling terminal:
  // ask each side which terminal it really is.
  unsigned int da = 0, db = 0;
  if (IsTerminal(a) && IsTerminal(b) && ioctl(a, TIOCGDEV, &da) == 0 && ioctl(b, TIOCGDEV, &db) == 0) {
    return da == db;
  }
#endif
  return false;
}
void WriteError(const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(gErrorFd, text, size);
    if (n <= 0) return;  // nowhere to show it: the bar is only a courtesy
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}
int TerminalWidth() {
  winsize size{};
  return ioctl(gErrorFd, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}
volatile std::sig_atomic_t gShownWidth = 0;  // nonzero while a bar is on screen
void ClearLine() { WriteError("\r\033[K", 4); }
// Only async-signal-safe calls: write, and raise with the handler reset
// (SA_RESETHAND), so the process ends by the signal as a shell expects.
extern "C" void OnInterrupt(int signal) {
  if (gShownWidth > 0) ClearLine();
  raise(signal);
}
constexpr int kHandled[] = {SIGINT, SIGTERM};
struct sigaction gOld[std::size(kHandled)];
bool InstallHandlers() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    sigaction(kHandled[i], nullptr, &gOld[i]);
    // A signal ignored by whoever started us stays ignored.
    if (gOld[i].sa_handler != SIG_IGN) sigaction(kHandled[i], &action, nullptr);
  }
  return true;
}
void RestoreHandlers() {
  for (std::size_t i = 0; i < std::size(kHandled); ++i) sigaction(kHandled[i], &gOld[i], nullptr);
}
#endif

}  // namespace

ProgressClock& ProgressClock::Steady() {
  static SteadyClock clock;
  return clock;
}

bool ProgressWanted(int outputFd) {
  if (!IsTerminal(2)) return false;
  // Tickets printed on the same terminal would be torn apart by the bar.
  return !SameTerminal(outputFd, 2);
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
  handling_ = InstallHandlers();
}

Progress::~Progress() {
  Finish();
  if (handling_) RestoreHandlers();
}

void Progress::Update(double fraction, std::uint64_t done) {
  if (!enabled_) return;
  const time_point now = clock_.Now();
  if (now < nextDraw_) return;
  nextDraw_ = now + kRedrawEvery;
  Draw(fraction, done);
}

void Progress::Draw(double fraction, std::uint64_t done) {
  int width = TerminalWidth();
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
  WriteError(line.data(), line.size());
  shown_ = true;
}

void Progress::Say(std::string_view line) {
  const bool wasShown = shown_;
  Finish();
  std::string text(line);
  text += '\n';
  WriteError(text.data(), text.size());
  if (wasShown) nextDraw_ = clock_.Now();  // back at the next update
}

void Progress::Finish() {
  if (!shown_) return;
  shown_ = false;
  ClearLine();
  gShownWidth = 0;
}

}  // namespace numbrado::cli
