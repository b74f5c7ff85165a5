#include "Amounts.h"

#include "Odds.h"

namespace numbrado {

std::string MiB(std::uint64_t bytes) {
  // Rounded up without adding first, which would wrap near the top.
  constexpr std::uint64_t kMiB = std::uint64_t{1} << 20;
  return GroupDigits(bytes / kMiB + (bytes % kMiB != 0 ? 1 : 0)) + " MiB";
}

std::string TicketsOf(std::uint32_t tickets, std::uint32_t picks) {
  return GroupDigits(tickets) + (tickets == 1 ? " ticket of " : " tickets of ") +
         GroupDigits(picks) + (picks == 1 ? " number" : " numbers");
}

}  // namespace numbrado
