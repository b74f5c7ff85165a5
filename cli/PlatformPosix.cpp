#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iterator>

#include "Errors.h"
#include "Platform.h"

namespace numbrado::cli::platform {

void IgnoreClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

// As coreutils ends: silently, by SIGPIPE, now that our own cleanup (a
// drawn progress bar cleared) is done.
int EndByClosedPipe() {
  std::fflush(stderr);
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
  std::raise(SIGPIPE);
  return kExitPipeClosed;
}

void GuardClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (held != fd && held >= 0) close(held);  // cannot happen: the lowest number is free
  }
}

void SetBinaryMode(std::FILE*) {}

int Descriptor(std::FILE* file) { return fileno(file); }

WriteResult WriteBlock(std::FILE* file, const char* data, std::size_t size) {
  errno = 0;
  return std::fwrite(data, 1, size, file) == size ? WriteResult::Written : WriteResult::Failed;
}

std::FILE* OpenTemporaryFile() { return std::tmpfile(); }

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

int TerminalWidth(int fd) {
  winsize size{};
  return ioctl(fd, TIOCGWINSZ, &size) == 0 ? size.ws_col : 0;
}

void WriteTerminal(int fd, const char* text, std::size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, text, size);
    if (n <= 0) return;
    text += n;
    size -= static_cast<std::size_t>(n);
  }
}

void ClearTerminalLine(int fd, int) { WriteTerminal(fd, "\r\033[K", 4); }

namespace {

void (*volatile gClear)() = nullptr;
constexpr int kHandled[] = {SIGINT, SIGTERM};
struct sigaction gOld[std::size(kHandled)];

// Only async-signal-safe calls: write, and raise with the handler reset
// (SA_RESETHAND), so the process ends by the signal as a shell expects.
extern "C" void OnInterrupt(int signal) {
  if (gClear != nullptr) gClear();
  raise(signal);
}

}  // namespace

void CatchInterrupts(void (*clear)()) {
  gClear = clear;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_flags = static_cast<int>(SA_RESETHAND);
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < std::size(kHandled); ++i) {
    sigaction(kHandled[i], nullptr, &gOld[i]);
    // A signal ignored by whoever started us stays ignored.
    if (gOld[i].sa_handler != SIG_IGN) sigaction(kHandled[i], &action, nullptr);
  }
}

void ReleaseInterrupts() {
  for (std::size_t i = 0; i < std::size(kHandled); ++i) sigaction(kHandled[i], &gOld[i], nullptr);
}

}  // namespace numbrado::cli::platform
