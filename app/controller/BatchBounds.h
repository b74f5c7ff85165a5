// How much one batch may ask of the picker's window. The bounds are bytes
// and numbers, never time, so a batch is drawn or refused alike on every
// machine; numbrado-cli, which streams, has none of them.
#pragma once

#include <cstdint>
#include <string>

#include "Generators.h"

namespace numbrado {

// What the window's output area takes, as its view knows it.
struct OutputLimit {
  // The most batch text it shows, counted as tickets x the longest line
  // such a ticket can have.
  std::uint64_t textBytes = 0;
  // numbrado-cli as the user finds it here, to begin a sentence:
  // "numbrado-cli" where it is on the PATH, its folder where it is not.
  std::string cli = "numbrado-cli";
};

// A batch of 250 tickets or fewer is drawn without a break, while the window
// answers nothing: it may hold this many numbers in all, and need this many
// draws on average (duplicates included), which take well under 0.1 s.
inline constexpr std::uint64_t kMaxQuietNumbers = 1'000'000;
inline constexpr double kMaxQuietDraws = 4'000'000;

// Why the window cannot take this batch; empty when it can. A batch that can
// never complete is left to the engine, which says why.
std::string WhyTooMuchForWindow(std::uint32_t picks, std::uint32_t pool, std::uint32_t tickets,
                                GeneratorKind kind, const OutputLimit& limit);

}  // namespace numbrado
