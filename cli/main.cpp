// numbrado-cli: the picking engine for scripts and for checking.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include "Commands.h"
#include "Errors.h"

namespace {

void Report(const char* message, bool pointToHelp = false) {
  std::fprintf(stderr, "numbrado-cli: %s%s\n", message,
               pointToHelp ? ". Try 'numbrado-cli --help' for more information." : "");
}

// A closed pipe ends the run as it ends coreutils: silently, by SIGPIPE, now
// that our own cleanup (a drawn progress bar cleared) is done.
int EndByClosedPipe() {
#ifdef SIGPIPE
  std::fflush(stderr);
  std::signal(SIGPIPE, SIG_DFL);
  sigset_t pipe;
  sigemptyset(&pipe);
  sigaddset(&pipe, SIGPIPE);
  sigprocmask(SIG_UNBLOCK, &pipe, nullptr);
  std::raise(SIGPIPE);
#endif
  return numbrado::cli::kExitPipeClosed;
}

// A standard stream the caller closed (<&-, >&-) is held by /dev/null
// opened the wrong way round, so that using it fails as a closed stream
// should, and no file we open later takes its number and its role.
void GuardClosedStandardStreams() {
#ifndef _WIN32
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (held != fd && held >= 0) close(held);  // cannot happen: the lowest number is free
  }
#endif
}

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A write to a closed pipe fails with EPIPE instead of killing us at once,
  // so that a drawn progress bar can be cleared first.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  GuardClosedStandardStreams();
  using namespace numbrado::cli;
  try {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return RunCommandLine(args);
  } catch (const UsageError& e) {
    Report(e.what(), e.pointsToHelp);
    return kExitUsage;
  } catch (const RunError& e) {
    Report(e.what());
    return kExitRunError;
  } catch (const PipeClosed&) {
    return EndByClosedPipe();
  } catch (const std::bad_alloc&) {
    Report("out of memory");
    return kExitRunError;
  }
}
