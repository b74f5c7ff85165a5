// numbrado-cli wheel: tickets from the player's own numbers with a "T if M"
// guarantee, proven before they are printed.
#pragma once

#include <span>
#include <string_view>

namespace numbrado::cli {

// Runs `wheel` with the words after the command. Throws UsageError or RunError.
int RunWheel(std::span<const std::string_view> args);

}  // namespace numbrado::cli
