#include "Arguments.h"

#include <limits>

#include "Errors.h"

namespace numbrado::cli {
namespace {

bool LooksLikeNumber(std::string_view arg) {
  return arg.size() >= 2 && arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9';
}

const OptionSpec* FindLong(std::span<const OptionSpec> specs, std::string_view name) {
  for (const OptionSpec& spec : specs) {
    if (spec.name == name) return &spec;
  }
  return nullptr;
}

const OptionSpec* FindShort(std::span<const OptionSpec> specs, char letter) {
  for (const OptionSpec& spec : specs) {
    if (spec.letter != 0 && spec.letter == letter) return &spec;
  }
  return nullptr;
}

}  // namespace

std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  std::string out = "'";
  for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    out += (c < 0x20 || c == 0x7f) ? '?' : static_cast<char>(c);
  }
  if (text.size() > kShown) out += "...";
  out += '\'';
  return out;
}

std::uint32_t ParseNumber(std::string_view what, std::string_view text) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  if (text.empty()) {
    throw UsageError(std::string(what) + ": expected a whole number from 0 to 4294967295, got nothing");
  }
  std::uint64_t value = 0;
  bool tooLarge = false;
  for (char c : text) {
    if (c < '0' || c > '9') {
      throw UsageError(std::string(what) + ": expected a whole number from 0 to 4294967295, got " +
                       Quoted(text));
    }
    value = value * 10 + static_cast<std::uint64_t>(c - '0');
    if (value > kMax) {
      tooLarge = true;
      value = kMax + 1;  // keeps the product from overflowing on long inputs
    }
  }
  if (tooLarge) {
    throw UsageError(std::string(what) + ": " + Quoted(text) + " is above 4294967295");
  }
  return static_cast<std::uint32_t>(value);
}

ParsedArguments ParseArguments(std::span<const std::string_view> args,
                               std::span<const OptionSpec> specs) {
  ParsedArguments parsed;
  for (std::string_view arg : args) {
    if (arg == "--") break;
    if (arg == "--help" || arg == "-h") {
      parsed.help = true;
      return parsed;
    }
  }

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      for (++i; i < args.size(); ++i) parsed.operands.push_back(args[i]);
      break;
    }
    if (arg.size() < 2 || arg[0] != '-' || LooksLikeNumber(arg)) {
      parsed.operands.push_back(arg);
      continue;
    }

    const OptionSpec* spec = nullptr;
    std::string_view inlineValue;
    bool hasInlineValue = false;
    std::string shown;
    if (arg[1] == '-') {
      std::string_view name = arg.substr(2);
      if (const auto eq = name.find('='); eq != std::string_view::npos) {
        inlineValue = name.substr(eq + 1);
        hasInlineValue = true;
        name = name.substr(0, eq);
      }
      spec = FindLong(specs, name);
      shown = "--" + std::string(name);
    } else if (arg.size() == 2) {
      spec = FindShort(specs, arg[1]);
      shown = std::string(arg);
    }
    if (spec == nullptr) {
      throw UsageError("unknown option " + Quoted(hasInlineValue ? shown : arg));
    }

    if (!spec->takesValue) {
      if (hasInlineValue) throw UsageError("option " + shown + " takes no value");
      parsed.options.emplace_back(spec, std::string_view{});
      continue;
    }
    if (hasInlineValue) {
      parsed.options.emplace_back(spec, inlineValue);
      continue;
    }
    // The next argument is the value, unless it is plainly another option.
    if (i + 1 >= args.size() || (args[i + 1].size() >= 2 && args[i + 1][0] == '-' &&
                                 !LooksLikeNumber(args[i + 1]))) {
      throw UsageError("option " + shown + " needs a value");
    }
    parsed.options.emplace_back(spec, args[++i]);
  }
  return parsed;
}

}  // namespace numbrado::cli
