// Drawing a batch of tickets and building its text: numbers ascending, a tab
// after every number, CR LF after every ticket.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "BatchText.h"
#include "Generators.h"

namespace numbrado {

// What a batch with more picks than its pool gets: the picker's warning and
// numbrado-cli's error alike. (The engine itself never checks it.)
inline constexpr const char* kPicksTooLargeMessage = "Picks must be smaller than set size";

// Called after every draw of a busy batch; true stops the batch at once.
using YieldHook = std::function<bool()>;

inline constexpr std::uint32_t kBusyThreshold = 250;  // more than this is busy
inline bool IsBusyBatch(std::uint32_t tickets) { return tickets > kBusyThreshold; }

// The largest batch text GenerateTickets will build (tickets x longest line).
inline constexpr std::uint64_t kMaxBatchTextBytes = 256ull * 1024 * 1024;

struct TicketBatchResult {
  enum class Outcome { Completed, Aborted, Refused };
  Outcome outcome = Outcome::Completed;
  SharedBatch batch;   // Completed: the batch text
  std::string reason;  // Refused: one sentence a user understands
  // The batch's bytes; empty unless Completed.
  const std::string& Text() const { return (batch ? batch : EmptyBatch())->Bytes(); }
};

// Length of the longest line a ticket of `picks` numbers from 1..pool can
// have: the k largest numbers' digits plus a tab each plus CR LF.
std::uint64_t LongestTicketLine(std::uint32_t picks, std::uint32_t pool);

// How many different numbers of 1..pool the generator can give: the Standard
// generator at most 32768, Minimal and Recommended all but the top of very
// large pools (exact up to 2^31 - 1024, at least 2^30 - 1 above), none 1.
std::uint32_t ReachableNumbers(GeneratorKind kind, std::uint32_t pool);

// The mean number of draws that fill one ticket of `picks` different numbers
// when `reach` numbers come equally often: reach x (H(reach) - H(reach -
// picks)), duplicates included. picks <= reach.
double ExpectedDrawsPerTicket(std::uint32_t picks, std::uint32_t reach);

// Why the selected generator, in the state `generators` is in now, can never
// complete `tickets` tickets of `picks` distinct numbers from 1..pool; empty
// when it can. Changes no state (dry runs work on copies). Fast.
// For pools above 2^31 - 1024 it only knows that at least 2^30 - 1 numbers
// are reachable; larger picks there are caught by the memory bound first.
std::string WhyBatchCannotComplete(const GeneratorSet& generators, std::uint32_t picks,
                                   std::uint32_t pool, std::uint32_t tickets,
                                   GeneratorKind kind);

// One pool of a ticket: `picks` distinct numbers from 1..pool.
struct TicketPart {
  std::uint32_t picks;
  std::uint32_t pool;
};

// The same for tickets drawn in parts, one after the other from the same
// generator (a two-pool lottery's main numbers, then its bonus numbers).
// parts is not empty.
std::string WhyBatchCannotComplete(const GeneratorSet& generators, std::span<const TicketPart> parts,
                                   std::uint32_t tickets, GeneratorKind kind);

// Why one ticket line alone is beyond the memory bound; empty when it fits.
// `ticket` begins the sentence: "A ticket", or "--bonus: a ticket" where a
// name goes before it.
std::string WhyTicketTooLarge(std::uint32_t picks, std::uint32_t pool, std::string_view ticket = "A ticket");

// Draws T tickets of k distinct numbers from 1..n (k <= n, not checked).
// Refuses, before drawing anything, a batch that can never complete or whose
// text would exceed kMaxBatchTextBytes.
TicketBatchResult GenerateTickets(GeneratorSet& generators, std::uint32_t picks,
                                  std::uint32_t pool, std::uint32_t tickets,
                                  GeneratorKind kind, const YieldHook& hook);

// Pools of up to this many numbers keep a ticket as a set of bits, bit v-1
// for the number v: read upwards, the numbers come ascending.
inline constexpr std::uint32_t kSmallPool = 64;

// One ticket of a pool of at most kSmallPool numbers, drawn exactly as
// TicketDrawer draws it: no branch to mispredict, which on a 6-of-49 ticket
// would cost more than the draws themselves. Inline: callers that stream
// call it for every ticket.
inline std::uint64_t DrawSmallPoolTicket(GeneratorSet& generators, std::uint32_t picks,
                                         std::uint32_t pool, GeneratorKind kind) {
  std::uint64_t set = 0;
  for (std::uint32_t held = 0; held < picks;) {
    const std::uint64_t bit = std::uint64_t{1} << (generators.DrawNumber(kind, pool) - 1);
    held += (set & bit) == 0 ? 1u : 0u;
    set |= bit;
  }
  return set;
}

// One ticket at a time, for callers that stream (numbrado-cli). The caller
// checks WhyBatchCannotComplete / WhyTicketTooLarge first.
class TicketDrawer {
 public:
  TicketDrawer(std::uint32_t picks, std::uint32_t pool, GeneratorKind kind);
  // Draws one ticket; false when the hook asked to stop (hook may be null:
  // then it is never called).
  bool Draw(GeneratorSet& generators, const YieldHook* hook);
  // The last ticket's numbers, ascending.
  const std::vector<std::uint32_t>& Numbers() const { return numbers_; }
  // Appends the last ticket's line (digits, tabs, CR LF) to out.
  void AppendLine(std::string& out) const;

 private:
  // One per shape of ticket, each keeping its numbers the way that costs
  // least for its picks and pool.
  bool DrawIntoWord(GeneratorSet& generators, const YieldHook* hook);    // pool <= kSmallPool
  bool DrawIntoBitmap(GeneratorSet& generators, const YieldHook* hook);  // a large share of the pool
  bool DrawSorted(GeneratorSet& generators, const YieldHook* hook);      // few picks
  bool DrawHashed(GeneratorSet& generators, const YieldHook* hook);      // the rest

  std::uint32_t picks_;
  std::uint32_t pool_;
  GeneratorKind kind_;
  std::vector<std::uint32_t> numbers_;
  std::vector<std::uint32_t> seen_;  // open-addressing set for large picks; 0 is empty
  unsigned seenBits_ = 0;
  std::vector<std::uint64_t> bits_;  // one bit per pool number, for a large share of it
};

// Appends the decimal digits of v (no sign, no padding).
void AppendDecimal(std::string& out, std::uint32_t v);

}  // namespace numbrado
