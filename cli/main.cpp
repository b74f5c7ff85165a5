// numbrado-cli: the picking engine for scripts and for checking.
#include <csignal>
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "Errors.h"

namespace {

void Report(const char* message) { std::fprintf(stderr, "numbrado-cli: %s\n", message); }

}  // namespace

int main(int argc, char** argv) {
#ifdef SIGPIPE
  // A closed pipe must show up as a failed write (exit 1), not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
#endif
  using namespace numbrado::cli;
  try {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    return RunCommandLine(args);
  } catch (const UsageError& e) {
    Report(e.what());
    return kExitUsage;
  } catch (const RunError& e) {
    Report(e.what());
    return kExitRunError;
  } catch (const std::bad_alloc&) {
    Report("out of memory");
    return kExitRunError;
  }
}
