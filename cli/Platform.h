// What numbrado-cli needs of the operating system, in one place: the POSIX
// version is PlatformPosix.cpp, the Windows one PlatformWin32.cpp.
#pragma once

#include <cstddef>
#include <cstdio>

namespace numbrado::cli::platform {

// ---- the process ----

// A write to a closed pipe fails with EPIPE instead of killing the process
// at once, so that our own cleanup can run first.
void IgnoreClosedPipes();
// Ends the run the way a closed pipe ends a tool on this system: on POSIX by
// SIGPIPE; otherwise gives the exit status to end with.
int EndByClosedPipe();
// A standard stream the caller closed (<&-, >&-) is held by /dev/null
// opened the wrong way round, so that using it fails as a closed stream
// should, and no file opened later takes its number and its role.
void GuardClosedStandardStreams();

// ---- files ----

// A standard stream in binary mode: ticket lines carry their own CR LF.
void SetBinaryMode(std::FILE* file);
int Descriptor(std::FILE* file);
enum class WriteResult { Written, PipeClosed, Failed };
// Writes all of [data, data + size) to `file`, unbuffered; Failed leaves
// the reason in errno.
WriteResult WriteBlock(std::FILE* file, const char* data, std::size_t size);
// A temporary file, removed when closed; nullptr with errno set.
std::FILE* OpenTemporaryFile();

// ---- the terminal a progress bar is drawn on ----

bool IsTerminal(int fd);
// Whether the descriptors reach the same terminal.
bool SameTerminal(int a, int b);
// The columns of the terminal at `fd`, 0 when it cannot tell.
int TerminalWidth(int fd);
// Async-signal-safe; a failed write is let go (the bar is only a courtesy).
void WriteTerminal(int fd, const char* text, std::size_t size);
// Clears a line of `width` columns the cursor is on. Async-signal-safe.
void ClearTerminalLine(int fd, int width);
// Until ReleaseInterrupts, Ctrl-C (and SIGTERM where there is one) first
// calls `clear` (which must be async-signal-safe), then ends the process by
// that signal as it would have ended without us.
void CatchInterrupts(void (*clear)());
void ReleaseInterrupts();

}  // namespace numbrado::cli::platform
