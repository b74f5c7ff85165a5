// How much one batch may ask of the picker's window. The bounds are bytes
// and numbers, never time, so a batch is drawn or refused alike on every
// machine; numbrado-cli, which streams, has none of them.
#pragma once

#include <cstdint>
#include <string>

#include "Generators.h"

namespace numbrado {

// The batch text the window holds: tickets x the longest line they can have.
// 1,000,000 tickets of 6 of 49 need at most 20,000,000 bytes, which the Qt
// output area lays out in milliseconds. The Windows edit control is slower by
// far (under Wine some 35 us a line, and every insert walks all its lines),
// so it takes 2 MiB: 100,000 tickets of 6 of 60, filled in pieces while the
// window keeps answering.
#ifdef _WIN32
inline constexpr std::uint64_t kMaxWindowTextBytes = 2ull << 20;
#else
inline constexpr std::uint64_t kMaxWindowTextBytes = 32ull << 20;
#endif

// A batch of 250 tickets or fewer is drawn without a break, while the window
// answers nothing: it may hold this many numbers in all, and need this many
// draws on average (duplicates included), which take well under 0.1 s.
inline constexpr std::uint64_t kMaxQuietNumbers = 1'000'000;
inline constexpr double kMaxQuietDraws = 4'000'000;

// Why the window cannot take this batch; empty when it can. A batch that can
// never complete is left to the engine, which says why.
std::string WhyTooMuchForWindow(std::uint32_t picks, std::uint32_t pool, std::uint32_t tickets,
                                GeneratorKind kind);

}  // namespace numbrado
