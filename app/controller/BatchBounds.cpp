#include "BatchBounds.h"

#include <cmath>

#include "TicketBatch.h"

namespace numbrado {
namespace {

constexpr const char* kUseTheCli =
    " numbrado-cli draws any number of tickets of any size into a file.";

std::string MiB(std::uint64_t bytes) {
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MiB";
}

std::string Tickets(std::uint32_t tickets, std::uint32_t picks) {
  return std::to_string(tickets) + (tickets == 1 ? " ticket of " : " tickets of ") +
         std::to_string(picks) + (picks == 1 ? " number" : " numbers");
}

}  // namespace

std::string WhyTooMuchForWindow(std::uint32_t picks, std::uint32_t pool, std::uint32_t tickets,
                                GeneratorKind kind) {
  if (tickets == 0 || picks == 0) return {};
  const std::uint64_t bytes = std::uint64_t{tickets} * LongestTicketLine(picks, pool);
  if (bytes > kMaxWindowTextBytes)
    return Tickets(tickets, picks) + " need up to " + MiB(bytes) +
           " of text; the window shows at most " + MiB(kMaxWindowTextBytes) +
           ". Ask for fewer tickets." + kUseTheCli;

  if (IsBusyBatch(tickets)) return {};
  const std::uint32_t reach = ReachableNumbers(kind, pool);
  if (picks > reach) return {};  // can never complete: the engine says why
  const std::uint64_t numbers = std::uint64_t{tickets} * picks;
  const double draws = static_cast<double>(tickets) * ExpectedDrawsPerTicket(picks, reach);
  if (numbers <= kMaxQuietNumbers && draws <= kMaxQuietDraws) return {};
  const std::string what =
      numbers > kMaxQuietNumbers
          ? "at most " + std::to_string(kMaxQuietNumbers) + " numbers in all; these hold " +
                std::to_string(numbers)
          : "at most about " + std::to_string(static_cast<std::uint64_t>(kMaxQuietDraws)) +
                " draws; these need about " +
                std::to_string(static_cast<std::uint64_t>(std::llround(draws)));
  return "A batch of " + std::to_string(kBusyThreshold) +
         " tickets or fewer is drawn in one go, while the window cannot answer, so it may take " +
         what + " (" + Tickets(tickets, picks) + " from 1 to " + std::to_string(pool) +
         "). Ask for fewer or smaller tickets." + kUseTheCli;
}

}  // namespace numbrado
