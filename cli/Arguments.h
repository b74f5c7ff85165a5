// Splitting a subcommand's arguments into options and operands.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace numbrado::cli {

struct OptionSpec {
  std::string_view name;  // long form, without the dashes
  char letter;            // short form, or 0
  bool takesValue;
};

struct ParsedArguments {
  bool help = false;  // --help or -h anywhere: nothing else is checked
  std::vector<std::pair<const OptionSpec*, std::string_view>> options;  // in command-line order
  std::vector<std::string_view> operands;
};

// Accepts --name value, --name=value and -x value; "--" ends the options.
// An argument that looks like a negative number is an operand or a value,
// so that it is reported as a bad number rather than an unknown option.
// Throws UsageError.
ParsedArguments ParseArguments(std::span<const std::string_view> args,
                               std::span<const OptionSpec> specs);

// A whole number from 0 to 4294967295, decimal digits only. `what` names the
// value in the message. Throws UsageError.
std::uint32_t ParseNumber(std::string_view what, std::string_view text);

// The user's text made safe for a one-line message: control characters
// replaced, long texts shortened.
std::string Quoted(std::string_view text);

}  // namespace numbrado::cli
