// How the picker starts from its profile: which lottery, which generator
// and how many tickets. PickerController::OnInitDialog takes them from
// here, and so does the page's small first-tickets module, which draws the
// start before the page's full module has come.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Generators.h"
#include "ProfileStore.h"

namespace numbrado {

// Profile entries of the picker, all in the empty section (the application key).
inline constexpr const char* kPickerSection = "";
inline constexpr const char* kLotteryEntry = "Lottery";
inline constexpr const char* kAlgorithmEntry = "Algorithm";
inline constexpr const char* kPollsEntry = "Polls";

// The algorithm list's positions as the start's AddAlgorithm calls gave them.
struct AlgorithmPositions {
  std::int32_t minimal = -1;
  std::int32_t recommended = -1;
  std::int32_t standard = -1;
  // The generator a list position stands for; None for any other position
  // and for no selection (-1).
  GeneratorKind KindAt(std::int32_t position) const;
};

// What the start takes from the profile, given the lists as the view filled
// them.
// The stored lottery position; one past the end takes the last.
std::int32_t StartLottery(ProfileStore& profile, std::size_t lotteries);
// The stored algorithm position when it names a generator, else the
// default generator's.
std::int32_t StartAlgorithm(ProfileStore& profile, const AlgorithmPositions& positions);
// The stored ticket count, or 1.
std::uint32_t StartTickets(ProfileStore& profile);

}  // namespace numbrado
