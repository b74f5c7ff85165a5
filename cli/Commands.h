// The commands of numbrado-cli, one file each, and the line that picks one.
#pragma once

#include <span>
#include <string_view>

namespace numbrado::cli {

// Runs one command line (without the program name) and gives the exit
// status. Throws UsageError or RunError; main turns them into messages.
int RunCommandLine(std::span<const std::string_view> args);

// Each command, given the words after its name. Throw as RunCommandLine.
int RunDraw(std::span<const std::string_view> args);       // DrawCommand.cpp
int RunOdds(std::span<const std::string_view> args);       // OddsCommand.cpp
int RunLotteries(std::span<const std::string_view> args);  // LotteriesCommand.cpp
int RunCheck(std::span<const std::string_view> args);      // CheckCommand.cpp
int RunWheel(std::span<const std::string_view> args);      // WheelCommand.cpp

}  // namespace numbrado::cli
