#include "Wheel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <queue>
#include <utility>

#include "Arguments.h"
#include "Odds.h"

namespace numbrado::cli {
namespace {

// Ceilings that keep a request within seconds and some 100 MB.
constexpr std::uint64_t kMaxDrawSets = 3'000'000;        // the M-sets to cover
constexpr std::uint64_t kMaxCandidates = 4'000'000;      // tickets the greedy weighs
constexpr std::uint64_t kMaxGreedyWork = 400'000'000;    // candidates x sets each covers
constexpr std::uint64_t kMaxCheckWork = 3'000'000'000;   // sets x tickets, tried one by one
constexpr std::uint64_t kMaxMoveWork = 50'000;           // sets one search move touches
// The local search's fixed effort, in sets touched (a few seconds at most),
// spent in rounds of annealing that each cool from warm to cold.
constexpr std::uint64_t kSearchWork = 20'000'000;
constexpr std::uint64_t kRoundWork = 4'000'000;
constexpr double kWarm = 0.8;
constexpr double kCold = 0.1;
constexpr std::uint64_t kSearchSeed = 0x6e756d627261646fu;

using Binomials = std::array<std::array<std::uint64_t, 65>, 65>;

const Binomials& Choose() {
  static const Binomials table = [] {
    Binomials c{};
    for (std::size_t n = 0; n <= 64; ++n) {
      c[n][0] = 1;
      for (std::size_t k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + c[n - 1][k];
    }
    return c;
  }();
  return table;
}

std::uint64_t C(std::uint32_t n, std::uint32_t k) { return k > n ? 0 : Choose()[n][k]; }

// A set's place among all sets of its size (colexicographic order).
std::uint64_t Rank(std::uint64_t set) {
  std::uint64_t rank = 0;
  for (std::uint32_t j = 1; set != 0; set &= set - 1, ++j) {
    rank += C(static_cast<std::uint32_t>(std::countr_zero(set)), j);
  }
  return rank;
}

// The set of `size` numbers of 0..n-1 at `rank`.
std::uint64_t Unrank(std::uint64_t rank, std::uint32_t size, std::uint32_t n) {
  std::uint64_t set = 0;
  for (std::uint32_t j = size; j >= 1; --j) {
    std::uint32_t top = n;
    while (C(top, j) > rank) --top;  // the largest top with C(top, j) <= rank
    set |= std::uint64_t{1} << top;
    rank -= C(top, j);
    n = top;
  }
  return set;
}

// Calls f(subset) for every subset of `set` with `size` members.
template <typename F>
void ForEachSubset(std::uint64_t set, std::uint32_t size, F&& f) {
  std::array<std::uint8_t, 64> at{};
  std::uint32_t n = 0;
  for (std::uint64_t s = set; s != 0; s &= s - 1) at[n++] = static_cast<std::uint8_t>(std::countr_zero(s));
  if (size > n) return;
  std::array<std::uint32_t, 65> pick{};
  for (std::uint32_t i = 0; i < size; ++i) pick[i] = i;
  while (true) {
    std::uint64_t subset = 0;
    for (std::uint32_t i = 0; i < size; ++i) subset |= std::uint64_t{1} << at[pick[i]];
    f(subset);
    std::uint32_t i = size;
    while (i > 0 && pick[i - 1] == n - size + i - 1) --i;
    if (i == 0) return;
    ++pick[i - 1];
    for (std::uint32_t j = i; j < size; ++j) pick[j] = pick[j - 1] + 1;
  }
}

std::uint64_t All(std::uint32_t v) { return v == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << v) - 1; }

// The M-sets a ticket meets in at least T numbers.
std::uint64_t SetsPerTicket(const WheelRequest& r) {
  std::uint64_t n = 0;
  for (std::uint32_t t = r.guarantee; t <= std::min(r.picks, r.ifDrawn); ++t) {
    n += C(r.picks, t) * C(r.numbers - r.picks, r.ifDrawn - t);
  }
  return n;
}

// Every subset of `size` numbers that meets `base` in at least T numbers:
// the drawn sets a ticket covers (size M), or the tickets that cover a drawn
// set (size K).
template <typename F>
void ForEachMeeting(const WheelRequest& r, std::uint64_t base, std::uint32_t size, F&& f) {
  const std::uint64_t outside = All(r.numbers) & ~base;
  for (std::uint32_t t = r.guarantee; t <= std::min(r.picks, r.ifDrawn); ++t) {
    ForEachSubset(base, t, [&](std::uint64_t in) {
      ForEachSubset(outside, size - t, [&](std::uint64_t out) { f(in | out); });
    });
  }
}

template <typename F>
void ForEachSetCovered(const WheelRequest& r, std::uint64_t ticket, F&& f) {
  ForEachMeeting(r, ticket, r.ifDrawn, f);
}

// Guessed size of the greedy's wheel, from above, for the bound on the
// final check.
std::uint64_t GuessedTickets(const WheelRequest& r) {
  const double perTicket = static_cast<double>(SetsPerTicket(r));
  const double sets = static_cast<double>(C(r.numbers, r.ifDrawn));
  return static_cast<std::uint64_t>(sets / perTicket * (1.0 + std::log(perTicket))) + 1;
}

std::uint64_t MoveWork(const WheelRequest& r) {
  return 2 * C(r.picks - 1, r.guarantee - 1) * C(r.numbers - r.picks - 1 + (r.numbers == r.picks), r.ifDrawn - r.guarantee);
}

template <typename F>
void ForEachTicketCovering(const WheelRequest& r, std::uint64_t set, F&& f) {
  ForEachMeeting(r, set, r.picks, f);
}

// The plain greedy cover: again and again the ticket that covers the most
// sets still uncovered, the first in rank order among equals. Every
// ticket's gain is kept exact (a set newly covered lowers the gain of each
// ticket that covers it), and gains only fall: the best gain is found by a
// scan that never goes back within one gain.
std::vector<std::uint64_t> GreedyCover(const WheelRequest& r, std::vector<std::uint32_t>& count,
                                       const std::function<void(double, std::uint64_t)>& progress) {
  const std::uint64_t candidates = C(r.numbers, r.picks);
  std::vector<std::uint32_t> gain(candidates, static_cast<std::uint32_t>(SetsPerTicket(r)));
  std::uint64_t uncovered = count.size();
  std::vector<std::uint64_t> tickets;
  std::uint32_t level = gain.empty() ? 0 : gain[0];
  std::uint64_t cursor = 0;
  while (uncovered > 0 && level > 0) {
    while (cursor < candidates && gain[cursor] != level) ++cursor;
    if (cursor == candidates) {
      --level;
      cursor = 0;
      continue;
    }
    const std::uint64_t ticket = Unrank(cursor, r.picks, r.numbers);
    tickets.push_back(ticket);
    ForEachSetCovered(r, ticket, [&](std::uint64_t set) {
      if (count[Rank(set)]++ != 0) return;
      --uncovered;
      ForEachTicketCovering(r, set, [&](std::uint64_t other) { --gain[Rank(other)]; });
    });
    progress(1.0 - static_cast<double>(uncovered) / static_cast<double>(count.size()), tickets.size());
  }
  return tickets;
}

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {  // splitmix64
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15u);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9u;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebu;
    return z ^ (z >> 31);
  }
  std::uint64_t Below(std::uint64_t n) { return Next() % n; }
  double Unit() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }
  // A random member of a non-empty set.
  std::uint64_t Member(std::uint64_t set) {
    for (std::uint64_t skip = Below(static_cast<std::uint64_t>(std::popcount(set))); skip > 0; --skip) set &= set - 1;
    return set & (~set + 1);
  }

 private:
  std::uint64_t state_;
};

// The tickets and, for every M-set, how many of them cover it; the sets
// covered by none are kept in a list for picking one at random.
class Cover {
 public:
  Cover(const WheelRequest& r, std::vector<std::uint64_t> tickets, std::vector<std::uint32_t> count)
      : r_(r), tickets_(std::move(tickets)), count_(std::move(count)), where_(count_.size(), kNowhere) {
    for (std::uint64_t rank = 0; rank < count_.size(); ++rank) {
      if (count_[rank] == 0) Uncover(rank);
    }
  }

  const std::vector<std::uint64_t>& Tickets() const { return tickets_; }
  std::uint64_t Uncovered() const { return uncovered_.size(); }

  // Takes out the ticket whose sets are least often covered by it alone.
  void DropOne() {
    std::size_t best = 0;
    std::uint64_t bestAlone = ~std::uint64_t{0};
    for (std::size_t i = 0; i < tickets_.size(); ++i) {
      std::uint64_t alone = 0;
      ForEachSetCovered(r_, tickets_[i], [&](std::uint64_t set) { alone += count_[Rank(set)] == 1 ? 1u : 0u; });
      if (alone < bestAlone) {
        bestAlone = alone;
        best = i;
      }
    }
    ForEachSetCovered(r_, tickets_[best], [&](std::uint64_t set) {
      const std::uint64_t rank = Rank(set);
      if (--count_[rank] == 0) Uncover(rank);
    });
    tickets_.erase(tickets_.begin() + static_cast<std::ptrdiff_t>(best));
  }

  // One step of the search: some uncovered set, the ticket nearest to it,
  // one of its numbers swapped for one of the set's. Taken when it leaves no
  // more sets uncovered, or by the annealing's chance. Gives the work done.
  std::uint64_t Step(Random& random, double temperature) {
    const std::uint64_t target = Unrank(uncovered_[random.Below(uncovered_.size())], r_.ifDrawn, r_.numbers);
    int nearest = -1;
    std::size_t chosen = 0, ties = 0;
    for (std::size_t i = 0; i < tickets_.size(); ++i) {
      const int meet = std::popcount(tickets_[i] & target);
      if (meet > nearest) {
        nearest = meet;
        chosen = i;
        ties = 1;
      } else if (meet == nearest && random.Below(++ties) == 0) {
        chosen = i;
      }
    }
    const std::uint64_t ticket = tickets_[chosen];
    const std::uint64_t out = random.Member(ticket & ~target);
    const std::uint64_t in = random.Member(target & ~ticket);
    std::int64_t delta = 0;
    ForEachChanged(ticket, out, in, [&](std::uint64_t rank, bool gained) {
      if (gained) {
        delta -= count_[rank] == 0 ? 1 : 0;
      } else {
        delta += count_[rank] == 1 ? 1 : 0;
      }
    });
    if (delta <= 0 || random.Unit() < std::exp(-static_cast<double>(delta) / temperature)) {
      ForEachChanged(ticket, out, in, [&](std::uint64_t rank, bool gained) {
        if (gained) {
          if (count_[rank]++ == 0) Cover1(rank);
        } else if (--count_[rank] == 0) {
          Uncover(rank);
        }
      });
      tickets_[chosen] = (ticket & ~out) | in;
    }
    return work_;
  }

 private:
  static constexpr std::uint32_t kNowhere = ~std::uint32_t{0};

  // The sets that stop or start being covered by `ticket` when `out` makes
  // way for `in`: those meeting the ticket in exactly T numbers with `out`
  // among them (lost), or T - 1 without it plus `in` (gained).
  template <typename F>
  void ForEachChanged(std::uint64_t ticket, std::uint64_t out, std::uint64_t in, F&& f) {
    const std::uint64_t kept = ticket & ~out;
    const std::uint64_t outside = All(r_.numbers) & ~ticket & ~in;
    work_ = 0;
    ForEachSubset(kept, r_.guarantee - 1, [&](std::uint64_t common) {
      ForEachSubset(outside, r_.ifDrawn - r_.guarantee, [&](std::uint64_t rest) {
        f(Rank(common | out | rest), false);
        f(Rank(common | in | rest), true);
        work_ += 2;
      });
    });
  }

  void Uncover(std::uint64_t rank) {
    where_[rank] = static_cast<std::uint32_t>(uncovered_.size());
    uncovered_.push_back(rank);
  }
  void Cover1(std::uint64_t rank) {
    const std::uint32_t at = where_[rank];
    uncovered_[at] = uncovered_.back();
    where_[uncovered_[at]] = at;
    uncovered_.pop_back();
    where_[rank] = kNowhere;
  }

  const WheelRequest& r_;
  std::vector<std::uint64_t> tickets_;
  std::vector<std::uint32_t> count_;
  std::vector<std::uint32_t> where_;
  std::vector<std::uint64_t> uncovered_;
  std::uint64_t work_ = 0;
};

std::vector<std::uint64_t> Sorted(std::vector<std::uint64_t> tickets) {
  // Ascending as the tickets read: by their lowest numbers first.
  std::sort(tickets.begin(), tickets.end(), [](std::uint64_t a, std::uint64_t b) {
    const std::uint64_t differ = a ^ b;
    const std::uint64_t first = differ & (~differ + 1);
    return (a & first) != 0;
  });
  return tickets;
}

}  // namespace

std::string WhyWheelRefused(const WheelRequest& r) {
  const std::string v = std::to_string(r.numbers);
  if (r.numbers > kWheelMaxNumbers) {
    return "a wheel takes at most " + std::to_string(kWheelMaxNumbers) + " numbers, not " + v;
  }
  if (r.picks > r.numbers) {
    return "tickets of " + std::to_string(r.picks) + " numbers cannot be taken from " + v + " numbers";
  }
  if (r.ifDrawn > r.numbers) {
    return "--guarantee: " + std::to_string(r.ifDrawn) + " drawn numbers cannot all be among " + v + " numbers";
  }
  if (r.guarantee > r.picks) {
    return "--guarantee: a ticket of " + std::to_string(r.picks) + " numbers cannot hold " +
           std::to_string(r.guarantee) + " of them";
  }
  const std::uint64_t sets = C(r.numbers, r.ifDrawn);
  const std::string tooLarge = "a wheel of " + v + " numbers, " + std::to_string(r.picks) + " a ticket, " +
                               std::to_string(r.guarantee) + " if " + std::to_string(r.ifDrawn) +
                               " is too large to build and check in seconds";
  if (sets > kMaxDrawSets || C(r.numbers, r.picks) > kMaxCandidates ||
      C(r.numbers, r.picks) > kMaxGreedyWork / SetsPerTicket(r) || MoveWork(r) > kMaxMoveWork ||
      sets > kMaxCheckWork / GuessedTickets(r)) {
    return tooLarge + " (" + GroupDigits(sets) + " sets of " + std::to_string(r.ifDrawn) + " numbers to cover, " +
           GroupDigits(C(r.numbers, r.picks)) + " tickets to weigh)";
  }
  return {};
}

std::uint64_t ExpectedTickets(const WheelRequest& r) {
  const std::uint64_t perTicket = SetsPerTicket(r);
  return std::max<std::uint64_t>(1, (C(r.numbers, r.ifDrawn) * 3 + perTicket * 2 - 1) / (perTicket * 2));
}

std::optional<std::uint64_t> WheelLowerBound(const WheelRequest& r) {
  if (r.guarantee != r.ifDrawn) return std::nullopt;
  // ceil(v/K * ceil((v-1)/(K-1) * ... ceil((v-T+1)/(K-T+1)))), innermost first.
  std::uint64_t bound = 1;
  for (std::uint32_t i = r.guarantee; i-- > 0;) {
    const std::uint64_t n = r.numbers - i, k = r.picks - i;
    bound = (n * bound + k - 1) / k;
  }
  return bound;
}

Wheel BuildWheel(const WheelRequest& r, const WheelProgress& progress) {
  Wheel wheel;
  std::vector<std::uint32_t> count(C(r.numbers, r.ifDrawn), 0);
  if (r.guarantee == 0) {
    wheel.tickets = {All(r.picks)};  // any one ticket holds 0 of anything
    wheel.greedyTickets = 1;
    return wheel;
  }
  // The greedy takes the first share of the bar, the search the rest.
  constexpr double kGreedyShare = 0.3;
  std::vector<std::uint64_t> best = GreedyCover(r, count, [&](double fraction, std::uint64_t tickets) {
    progress(kGreedyShare * fraction, tickets);
  });
  wheel.greedyTickets = best.size();
  const std::uint64_t floor = std::max<std::uint64_t>(1, WheelLowerBound(r).value_or(1));

  Cover cover(r, best, std::move(count));
  Random random(kSearchSeed);
  std::uint64_t spent = 0;
  std::uint64_t nextReport = 0;
  while (cover.Tickets().size() > floor && spent < kSearchWork) {
    cover.DropOne();
    // Rounds of annealing, each cooling from warm to cold, until this
    // level is covered or the effort is spent: then the search ends.
    std::uint64_t roundStart = spent;
    while (cover.Uncovered() > 0 && spent < kSearchWork) {
      const double share = std::min(1.0, static_cast<double>(spent - roundStart) / static_cast<double>(kRoundWork));
      if (share >= 1.0) roundStart = spent;
      const double temperature = kWarm * std::pow(kCold / kWarm, share);
      spent += cover.Step(random, temperature) + cover.Tickets().size() / 8 + 1;
      if (spent >= nextReport) {
        nextReport = spent + (1u << 20);
        progress(kGreedyShare + (1 - kGreedyShare) * static_cast<double>(spent) / static_cast<double>(kSearchWork),
                 best.size());
      }
    }
    if (cover.Uncovered() > 0) break;
    best = cover.Tickets();
  }
  wheel.tickets = Sorted(std::move(best));
  return wheel;
}

bool WheelKeepsItsGuarantee(const WheelRequest& r, const std::vector<std::uint64_t>& tickets) {
  bool kept = true;
  const auto meets = static_cast<int>(r.guarantee);
  ForEachSubset(All(r.numbers), r.ifDrawn, [&](std::uint64_t drawn) {
    if (!kept) return;
    kept = std::any_of(tickets.begin(), tickets.end(),
                       [&](std::uint64_t ticket) { return std::popcount(ticket & drawn) >= meets; });
  });
  return kept;
}

}  // namespace numbrado::cli
