#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "Errors.h"
#include "Platform.h"

namespace numbrado::cli::platform {

// Windows has no SIGPIPE: a write to a closed pipe fails, and says so.
void IgnoreClosedPipes() {}

// The status a POSIX shell shows for SIGPIPE, so scripts see one number.
int EndByClosedPipe() { return kExitPipeClosed; }

void GuardClosedStandardStreams() {}

void SetBinaryMode(std::FILE* file) { _setmode(_fileno(file), _O_BINARY); }

int Descriptor(std::FILE* file) { return _fileno(file); }

namespace {

// Windows' own words for a reader that has gone away.
bool IsClosedPipe(DWORD error) {
  return error == ERROR_BROKEN_PIPE || error == ERROR_NO_DATA || error == ERROR_PIPE_NOT_CONNECTED;
}

}  // namespace

// Straight to the handle: the C runtime can lose both the system's error
// and how much of the block went out (Wine's says EINVAL for a pipe closed
// in the middle of a block).
WriteResult WriteBlock(std::FILE* file, const char* data, std::size_t size) {
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(file)));
  for (const char* p = data; p < data + size;) {
    DWORD written = 0;
    const auto left = static_cast<DWORD>(data + size - p);
    if (!WriteFile(handle, p, left, &written, nullptr) || written == 0) {
      const DWORD system = GetLastError();
      if (IsClosedPipe(system)) return WriteResult::PipeClosed;
      errno = system == ERROR_DISK_FULL || system == ERROR_HANDLE_DISK_FULL ? ENOSPC : EIO;
      return WriteResult::Failed;
    }
    p += written;
  }
  return WriteResult::Written;
}

std::FILE* OpenTemporaryFile() {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) {  // the C runtime's tmpfile writes to the root of the drive
    char dir[MAX_PATH + 1], name[MAX_PATH + 1];
    if (GetTempPathA(sizeof dir, dir) != 0 && GetTempFileNameA(dir, "nbc", 0, name) != 0) {
      file = std::fopen(name, "w+bTD");  // removed when closed
    }
  }
  return file;
}

// The console has one screen buffer per process: a terminal on both sides is
// the same one.
bool IsTerminal(int fd) { return _isatty(fd) != 0; }
bool SameTerminal(int a, int b) { return IsTerminal(a) && IsTerminal(b); }

int TerminalWidth(int fd) {
  CONSOLE_SCREEN_BUFFER_INFO info;
  const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
  if (GetConsoleScreenBufferInfo(handle, &info)) {
    return info.srWindow.Right - info.srWindow.Left + 1;
  }
  return 0;
}

void WriteTerminal(int fd, const char* text, std::size_t size) {
  (void)!_write(fd, text, static_cast<unsigned>(size));
}

// Older consoles know no escape sequences, so a line is cleared with spaces.
void ClearTerminalLine(int fd, int width) {
  char spaces[64];
  std::memset(spaces, ' ', sizeof spaces);
  WriteTerminal(fd, "\r", 1);
  for (int left = width; left > 0; left -= 64) {
    WriteTerminal(fd, spaces, static_cast<std::size_t>(std::min(left, 64)));
  }
  WriteTerminal(fd, "\r", 1);
}

namespace {

void (*volatile gClear)() = nullptr;
void (*gOldInterrupt)(int) = SIG_DFL;

// Runs on the console's control thread; a console program ended by Ctrl-C
// exits with STATUS_CONTROL_C_EXIT.
extern "C" void OnInterrupt(int) {
  if (gClear != nullptr) gClear();
  _exit(static_cast<int>(0xC000013Au));
}

}  // namespace

void CatchInterrupts(void (*clear)()) {
  gClear = clear;
  gOldInterrupt = std::signal(SIGINT, OnInterrupt);
}

void ReleaseInterrupts() { std::signal(SIGINT, gOldInterrupt); }

}  // namespace numbrado::cli::platform
