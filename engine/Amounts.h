// How the refusals name an amount: the words the engine's and the window's
// messages share, so that they read alike.
#pragma once

#include <cstdint>
#include <string>

namespace numbrado {

// Whole mebibytes, rounded up, digits grouped: "257 MiB".
std::string MiB(std::uint64_t bytes);

// "1 ticket of 6 numbers", "2 tickets of 1 number".
std::string TicketsOf(std::uint32_t tickets, std::uint32_t picks);

}  // namespace numbrado
