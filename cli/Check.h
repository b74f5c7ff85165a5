// numbrado-cli check: tickets, as draw writes them, against the drawn numbers.
#pragma once

#include <span>
#include <string_view>

namespace numbrado::cli {

extern const std::string_view kCheckHelp;

// Runs `check` with the words after the command. Throws UsageError or RunError.
int RunCheck(std::span<const std::string_view> args);

}  // namespace numbrado::cli
