// numbrado-cli: the picking engine for scripts and for checking.
#include <csignal>
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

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

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A write to a closed pipe fails with EPIPE instead of killing us at once,
  // so that a drawn progress bar can be cleared first.
  std::signal(SIGPIPE, SIG_IGN);
#endif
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
