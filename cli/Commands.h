// The subcommands of numbrado-cli.
#pragma once

#include <span>
#include <string_view>

namespace numbrado::cli {

// Runs one command line (without the program name) and gives the exit
// status. Throws UsageError or RunError; main turns them into messages.
int RunCommandLine(std::span<const std::string_view> args);

}  // namespace numbrado::cli
