#include "PickerStart.h"

namespace numbrado {

GeneratorKind AlgorithmPositions::KindAt(std::int32_t position) const {
  if (position < 0) return GeneratorKind::None;
  if (position == minimal) return GeneratorKind::Minimal;
  if (position == recommended) return GeneratorKind::Recommended;
  if (position == standard) return GeneratorKind::Standard;
  return GeneratorKind::None;
}

std::int32_t StartLottery(ProfileStore& profile, std::size_t lotteries) {
  // Compared without sign, so a stored negative position takes the last one too.
  const std::uint32_t last = static_cast<std::uint32_t>(lotteries - 1);
  const std::uint32_t lottery = profile.GetInt(kPickerSection, kLotteryEntry, 0);
  return static_cast<std::int32_t>(lottery > last ? last : lottery);
}

std::int32_t StartAlgorithm(ProfileStore& profile, const AlgorithmPositions& positions) {
  // A stored position that names no generator would leave the list empty and
  // every draw stuck on the number 1: take the default generator instead.
  const auto algorithm = static_cast<std::int32_t>(profile.GetInt(
      kPickerSection, kAlgorithmEntry, static_cast<std::uint32_t>(positions.recommended)));
  return positions.KindAt(algorithm) != GeneratorKind::None ? algorithm : positions.recommended;
}

std::uint32_t StartTickets(ProfileStore& profile) { return profile.GetInt(kPickerSection, kPollsEntry, 1); }

}  // namespace numbrado
