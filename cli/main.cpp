// numbrado-cli: the picking engine for scripts and for checking.
#include <cstdio>
#include <new>
#include <string_view>
#include <vector>

#include "Commands.h"
#include "Errors.h"
#include "Platform.h"

namespace {

void Report(const char* message, bool pointToHelp = false) {
  std::fprintf(stderr, "numbrado-cli: %s%s\n", message,
               pointToHelp ? ". Try 'numbrado-cli --help' for more information." : "");
}

}  // namespace

int main(int argc, char** argv) {
  using namespace numbrado::cli;
  // A closed pipe is met as an error, so that a drawn progress bar can be
  // cleared before the run ends by it.
  platform::IgnoreClosedPipes();
  platform::GuardClosedStandardStreams();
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
    return platform::EndByClosedPipe();
  } catch (const std::bad_alloc&) {
    Report("out of memory");
    return kExitRunError;
  }
}
