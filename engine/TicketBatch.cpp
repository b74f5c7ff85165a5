#include "TicketBatch.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#include "Amounts.h"
#include "Odds.h"

namespace numbrado {
namespace {

// Up to this many picks a sorted array with insertion beats any set.
constexpr std::uint32_t kSmallTicket = 64;
// A ticket whose pool has at most this many numbers per pick keeps one bit
// per pool number: no more memory than the hash set (two 32-bit slots per
// pick, and more as it grows), no hashing, no sort.
constexpr std::uint64_t kBitmapPoolPerPick = 64;

// Below this pool every number from 1 up to the one drawn with the largest
// deviate is reachable: consecutive deviates move the product by less than
// one whole number even after rounding.
constexpr std::uint32_t kExactReachLimit = 2147483648u - 1024u;

constexpr std::int32_t kLargestMinimalValue = 2147483646;      // 2^31 - 2
constexpr std::uint32_t kStandardDistinctOutputs = 32768;       // 15-bit rand()

// A generator that can only ever give the number 1 from here on, or (for the
// drained shuffle table) only a few more numbers and then 1 for ever: plays
// the batch on copies until it completes or is stuck for good. Each ticket
// is drawn part by part: its main numbers, then its bonus numbers.
bool DryRunCompletes(GeneratorSet copy, ShuffleTable table, GeneratorKind kind,
                     std::span<const TicketPart> parts, std::uint32_t tickets) {
  auto stuck = [&] {
    switch (kind) {
      case GeneratorKind::Minimal: return LehmerStep(copy.minimal.state ^ kMinimalMask) == 0;
      case GeneratorKind::Recommended:
        return copy.recommended.running == 0 && table.lastOutput == 0 && table.entries[0] == 0;
      default: return true;
    }
  };
  std::vector<std::uint32_t> ticket;
  for (std::uint32_t t = 0; t < tickets; ++t) {
    for (const TicketPart& part : parts) {
      ticket.clear();
      while (ticket.size() < part.picks) {
        if (stuck()) {
          // Every further draw gives 1: only a part one short of full, without 1, completes.
          const bool hasOne = std::find(ticket.begin(), ticket.end(), 1u) != ticket.end();
          if (ticket.size() + 1 != part.picks || hasOne) return false;
          ticket.push_back(1);
          break;
        }
        double u = kind == GeneratorKind::Minimal ? copy.minimal.Next() : copy.recommended.Next(table);
        const std::uint32_t v = NumberFromDeviate(u, part.pool);
        if (std::find(ticket.begin(), ticket.end(), v) == ticket.end()) ticket.push_back(v);
      }
    }
  }
  return true;
}

}  // namespace

void AppendDecimal(std::string& out, std::uint32_t v) {
  char buffer[10];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, v);
  out.append(buffer, end);
}

std::uint64_t LongestTicketLine(std::uint32_t picks, std::uint32_t pool) {
  // The k largest numbers n-k+1..n, counted by how many digits they have.
  std::uint64_t length = std::uint64_t{picks} + 2;
  const std::uint64_t low = std::uint64_t{pool} - picks + 1, high = pool;
  std::uint64_t bandLow = 1;
  for (int digits = 1; digits <= 10 && picks != 0; ++digits, bandLow *= 10) {
    const std::uint64_t bandHigh = bandLow * 10 - 1;
    const std::uint64_t from = std::max(low, bandLow), to = std::min(high, bandHigh);
    if (from <= to) length += (to - from + 1) * static_cast<std::uint64_t>(digits);
  }
  return length;
}

std::string WhyTicketTooLarge(std::uint32_t picks, std::uint32_t pool, std::string_view ticket) {
  const std::uint64_t line = LongestTicketLine(picks, pool);
  if (line <= kMaxBatchTextBytes) return {};
  return std::string(ticket) + " of " + GroupDigits(picks) + " numbers from 1 to " + GroupDigits(pool) +
         " needs up to " + MiB(line) + " of text, more than the limit of " +
         MiB(kMaxBatchTextBytes) + ".";
}

std::string WhyBatchCannotComplete(const GeneratorSet& generators, std::uint32_t picks,
                                   std::uint32_t pool, std::uint32_t tickets, GeneratorKind kind) {
  const TicketPart part{picks, pool};
  return WhyBatchCannotComplete(generators, std::span(&part, 1), tickets, kind);
}

std::string WhyBatchCannotComplete(const GeneratorSet& generators, std::span<const TicketPart> parts,
                                   std::uint32_t tickets, GeneratorKind kind) {
  // One draw fills any part of at most one number.
  if (tickets == 0 || std::all_of(parts.begin(), parts.end(), [](const TicketPart& p) { return p.picks <= 1; }))
    return {};
  auto different = [](std::uint32_t picks, const char* what) {
    return GroupDigits(picks) + (picks == 1 ? " " : " different ") + what + (picks == 1 ? "" : "s");
  };
  std::string asked = different(parts[0].picks, "number");
  for (std::size_t i = 1; i < parts.size(); ++i) asked += " and " + different(parts[i].picks, "bonus number");

  if (kind == GeneratorKind::None)
    return "No generator is selected, so every number drawn is 1 and a ticket of " + asked +
           " can never be completed. Choose a generator.";

  // A state that has fallen to zero (or, for the shuffle table, drains to it).
  const bool stuck = kind == GeneratorKind::Minimal
                         ? LehmerStep(generators.minimal.state ^ kMinimalMask) == 0
                         : kind == GeneratorKind::Recommended &&
                               LehmerStep(generators.recommended.running) == 0;
  if (stuck) {
    if (DryRunCompletes(generators, ProcessShuffleTable(), kind, parts, tickets)) return {};
    return std::string("The ") + GeneratorName(kind) +
           " generator is stuck after this seed: it gives the number 1 over and over, so " +
           GroupDigits(tickets) + (tickets == 1 ? " ticket" : " tickets") + " of " + asked +
           " can never be completed. Apply another seed.";
  }

  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto [picks, pool] = parts[i];
    if (picks <= 1) continue;
    // Above the exact limit at least 2^30 - 1 numbers are reachable; a ticket
    // that large is far beyond the memory bound, which refuses it instead.
    if (kind != GeneratorKind::Standard && pool > kExactReachLimit) continue;
    const std::uint32_t reach = ReachableNumbers(kind, pool);
    if (picks <= reach) continue;
    const std::string these = GroupDigits(picks) + (i == 0 ? " different numbers" : " different bonus numbers");
    if (kind == GeneratorKind::Standard)
      return "The Standard generator can give at most " + GroupDigits(kStandardDistinctOutputs) +
             " different numbers, fewer than the " + these + " a ticket needs. Choose another generator or fewer picks.";
    return std::string("The ") + GeneratorName(kind) + " generator can reach only the numbers 1 to " +
           GroupDigits(reach) + " of a pool of " + GroupDigits(pool) +
           ", fewer than the " + these + " a ticket needs. Choose fewer picks.";
  }
  return {};
}

std::uint32_t ReachableNumbers(GeneratorKind kind, std::uint32_t pool) {
  switch (kind) {
    case GeneratorKind::Standard: return std::min(pool, kStandardDistinctOutputs);
    case GeneratorKind::Minimal:
    case GeneratorKind::Recommended:
      if (pool > kExactReachLimit) return pool;  // at least 2^30 - 1: near enough
      return NumberFromDeviate(
          kind == GeneratorKind::Minimal ? kLargestMinimalValue * kScale : kCap, pool);
    case GeneratorKind::None: break;
  }
  return pool == 0 ? 0 : 1;
}

double ExpectedDrawsPerTicket(std::uint32_t picks, std::uint32_t reach) {
  if (picks == 0) return 0;
  if (picks > reach) return HUGE_VAL;
  // H(reach) - H(rest): summed term by term while that is short, otherwise
  // each from the asymptotic series (exact sums for small arguments).
  constexpr std::uint32_t kSummed = 4096;
  auto H = [](std::uint32_t n) {
    if (n < kSummed) {
      double sum = 0;
      for (std::uint32_t j = n; j >= 1; --j) sum += 1.0 / j;
      return sum;
    }
    constexpr double kEulerGamma = 0.57721566490153286;
    const double x = n;
    return std::log(x) + kEulerGamma + 1 / (2 * x) - 1 / (12 * x * x);
  };
  const std::uint32_t rest = reach - picks;
  double harmonic = 0;
  if (picks <= kSummed) {
    for (std::uint64_t j = reach; j > rest; --j) harmonic += 1.0 / static_cast<double>(j);
  } else {
    harmonic = H(reach) - H(rest);
  }
  return static_cast<double>(reach) * harmonic;
}

TicketDrawer::TicketDrawer(std::uint32_t picks, std::uint32_t pool, GeneratorKind kind)
    : picks_(picks), pool_(pool), kind_(kind) {
  numbers_.reserve(picks <= kSmallTicket ? picks : std::min<std::uint32_t>(picks, 1u << 20));
  if (pool > kSmallPool && std::uint64_t{pool} <= kBitmapPoolPerPick * picks) {
    bits_.resize((std::size_t{pool} + 63) / 64);
  } else if (picks > kSmallTicket) {
    seenBits_ = 7;
    while ((std::uint64_t{1} << seenBits_) < std::uint64_t{picks} * 2) ++seenBits_;
  }
}

bool TicketDrawer::Draw(GeneratorSet& generators, const YieldHook* hook) {
  numbers_.clear();
  if (pool_ <= kSmallPool) return DrawIntoWord(generators, hook);
  if (!bits_.empty()) return DrawIntoBitmap(generators, hook);
  if (picks_ <= kSmallTicket) return DrawSorted(generators, hook);
  return DrawHashed(generators, hook);
}

bool TicketDrawer::DrawIntoWord(GeneratorSet& generators, const YieldHook* hook) {
  std::uint64_t set = 0;
  if (!hook) {
    set = DrawSmallPoolTicket(generators, picks_, pool_, kind_);
  } else {
    for (std::uint32_t held = 0; held < picks_;) {
      const std::uint64_t bit = std::uint64_t{1} << (generators.DrawNumber(kind_, pool_) - 1);
      held += (set & bit) == 0 ? 1u : 0u;
      set |= bit;
      if ((*hook)()) return false;
    }
  }
  for (; set != 0; set &= set - 1)
    numbers_.push_back(static_cast<std::uint32_t>(std::countr_zero(set)) + 1);
  return true;
}

bool TicketDrawer::DrawIntoBitmap(GeneratorSet& generators, const YieldHook* hook) {
  std::fill(bits_.begin(), bits_.end(), 0);
  std::uint64_t* const words = bits_.data();
  for (std::uint32_t held = 0; held < picks_;) {
    const std::uint32_t v = generators.DrawNumber(kind_, pool_) - 1;
    std::uint64_t& word = words[v >> 6];
    const std::uint64_t bit = std::uint64_t{1} << (v & 63);
    held += (word & bit) == 0 ? 1u : 0u;
    word |= bit;
    if (hook && (*hook)()) return false;
  }
  // Appended, not resized: a resize would first write zeros over all of it.
  numbers_.reserve(picks_);
  for (std::size_t i = 0; i < bits_.size(); ++i)
    for (std::uint64_t word = words[i]; word != 0; word &= word - 1)
      numbers_.push_back(
          static_cast<std::uint32_t>(i * 64 + static_cast<unsigned>(std::countr_zero(word))) + 1);
  return true;
}

bool TicketDrawer::DrawSorted(GeneratorSet& generators, const YieldHook* hook) {
  // Sorted insert with duplicate check in one backwards pass.
  while (numbers_.size() < picks_) {
    const std::uint32_t v = generators.DrawNumber(kind_, pool_);
    std::size_t i = numbers_.size();
    while (i > 0 && numbers_[i - 1] > v) --i;
    if (i == 0 || numbers_[i - 1] != v) numbers_.insert(numbers_.begin() + static_cast<std::ptrdiff_t>(i), v);
    if (hook && (*hook)()) return false;
  }
  return true;
}

bool TicketDrawer::DrawHashed(GeneratorSet& generators, const YieldHook* hook) {
  // A hash set for the duplicate check, one sort at the end.
  seen_.assign(std::size_t{1} << seenBits_, 0u);
  const std::size_t mask = seen_.size() - 1;
  while (numbers_.size() < picks_) {
    const std::uint32_t v = generators.DrawNumber(kind_, pool_);  // never 0
    // The top seenBits_ bits: an index into seen_, whatever the width of size_t.
    std::size_t slot =
        static_cast<std::size_t>((std::uint64_t{v} * 0x9E3779B97F4A7C15ull) >> (64 - seenBits_));
    while (seen_[slot] != 0 && seen_[slot] != v) slot = (slot + 1) & mask;
    if (seen_[slot] == 0) {
      seen_[slot] = v;
      numbers_.push_back(v);
    }
    if (hook && (*hook)()) return false;
  }
  std::sort(numbers_.begin(), numbers_.end());
  return true;
}

void TicketDrawer::AppendLine(std::string& out) const {
  for (std::uint32_t v : numbers_) {
    AppendDecimal(out, v);
    out.push_back('\t');
  }
  out.append("\r\n", 2);
}

TicketBatchResult GenerateTickets(GeneratorSet& generators, std::uint32_t picks,
                                  std::uint32_t pool, std::uint32_t tickets, GeneratorKind kind,
                                  const YieldHook& hook) {
  TicketBatchResult result;
  std::string why = WhyBatchCannotComplete(generators, picks, pool, tickets, kind);
  if (why.empty()) why = WhyTicketTooLarge(picks, pool);
  const std::uint64_t bytes = std::uint64_t{tickets} * LongestTicketLine(picks, pool);
  if (why.empty() && bytes > kMaxBatchTextBytes)
    why = TicketsOf(tickets, picks) + (tickets == 1 ? " needs" : " need") + " up to " +
          MiB(bytes) + " of text, more than the limit of " + MiB(kMaxBatchTextBytes) +
          ". Ask for fewer tickets.";
  if (!why.empty()) {
    result.outcome = TicketBatchResult::Outcome::Refused;
    result.reason = std::move(why);
    return result;
  }

  const YieldHook* busyHook = IsBusyBatch(tickets) && hook ? &hook : nullptr;
  TicketDrawer drawer(picks, pool, kind);
  std::string text;
  text.reserve(static_cast<std::size_t>(bytes));
  // Every line ends with CR LF: its start is where the text was before it.
  std::vector<std::uint32_t> lineStarts;
  lineStarts.reserve(std::size_t{tickets} + 1);
  for (std::uint32_t t = 0; t < tickets; ++t) {
    if (!drawer.Draw(generators, busyHook)) {
      result.outcome = TicketBatchResult::Outcome::Aborted;
      return result;
    }
    lineStarts.push_back(static_cast<std::uint32_t>(text.size()));
    drawer.AppendLine(text);
  }
  lineStarts.push_back(static_cast<std::uint32_t>(text.size()));
  result.batch = std::make_shared<const BatchText>(std::move(text), std::move(lineStarts));
  return result;
}

}  // namespace numbrado
