#include "Wheel.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <atomic>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "Arguments.h"
#include "Errors.h"
#include "Odds.h"
#include "WheelDesigns.h"

namespace numbrado::cli {
namespace {

// Ceilings that keep a request within seconds and some 100 MB.
constexpr std::uint64_t kMaxGuaranteeSets = 4'000'000;     // the T-sets a proof or a covering goes through
constexpr std::uint64_t kMaxDraws = 100'000'000;           // the M-sets a proof accounts for
constexpr std::uint64_t kMaxTickets = 200'000;             // tickets in a wheel
constexpr std::uint64_t kMaxProofWork = 400'000'000;       // words of ticket bits a proof goes through
// The greedy cover and the search run only where they fit; what the known
// designs give stands without them.
constexpr std::uint64_t kMaxSearchSets = 400'000;          // the M-sets a search keeps counts for
constexpr std::uint64_t kMaxGreedyWork = 400'000'000;      // candidates x sets each covers
constexpr std::uint64_t kPartGreedyWork = 60'000'000;      // the same for a part of a wheel
constexpr std::uint64_t kSharedGreedyWork = 20'000'000;    // the same, shared over the cores from here on
constexpr std::uint64_t kCheapGreedyWork = 2'000'000;      // the same where it only ranks the ways
constexpr std::uint64_t kPartsGreedyWork = 100'000'000;    // all the parts' covers together
constexpr std::uint64_t kMaxMoveWork = 50'000;             // sets one search move touches
// The search: a fixed set of seeded runs, each of a fixed effort in sets
// touched, in rounds of annealing that each cool from warm to cold. A
// smaller problem gets a smaller effort.
constexpr unsigned kRuns = 8;
constexpr std::uint64_t kRunWork = 6'000'000;
constexpr std::uint64_t kMinRunWork = 500'000;
constexpr std::uint64_t kWorkPerSet = 400;
constexpr std::uint64_t kTopWorkPerSet = 20'000;
// The most tickets a search starts from.
constexpr std::uint64_t kSearchMaxTickets = 400;
// All the searches of the smaller problems inside one request, together.
constexpr std::uint64_t kPartsWork = 48'000'000;
constexpr std::uint64_t kRoundWork = 1'000'000;
constexpr double kWarm = 0.8;
constexpr double kCold = 0.1;
constexpr std::uint64_t kSearchSeed = 0x6e756d627261646fu;
// Smaller problems inside a larger one are searched too when no larger.
constexpr std::uint64_t kSmallSearchSets = 3'000;
// How many ways of putting a wheel together are tried again with searches.
constexpr std::size_t kRecipesSearched = 4;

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

// C(n, j) by j first: a rank reads the few rows of its set's size, which
// stay in the cache.
constexpr Binomials kChooseByRow = [] {
  Binomials c{};
  for (std::size_t n = 0; n <= 64; ++n) {
    c[0][n] = 1;
    for (std::size_t j = 1; j <= n; ++j) c[j][n] = c[j - 1][n - 1] + c[j][n - 1];
  }
  return c;
}();

// A set's place among all sets of its size (colexicographic order).
std::uint64_t Rank(std::uint64_t set) {
  const Binomials& c = kChooseByRow;
  std::uint64_t rank = 0;
  for (std::uint32_t j = 1; set != 0; set &= set - 1, ++j) rank += c[j][static_cast<std::size_t>(std::countr_zero(set))];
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

// The numbers of `set`, lowest first, into `at`; how many there are.
std::uint32_t Members(std::uint64_t set, std::array<std::uint8_t, 64>& at) {
  std::uint32_t n = 0;
  for (std::uint64_t s = set; s != 0; s &= s - 1) at[n++] = static_cast<std::uint8_t>(std::countr_zero(s));
  return n;
}

// Calls f(subset) for every subset of `set` with `size` members.
template <typename F>
void ForEachSubset(std::uint64_t set, std::uint32_t size, F&& f) {
  std::array<std::uint8_t, 64> at;  // the first n are written by Members
  const std::uint32_t n = Members(set, at);
  if (size > n) return;
  std::array<std::uint32_t, 65> pick;  // the first size are written below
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

// The same subsets in colexicographic order: the lowest number moves
// first, so the ranks of the sets made from them climb, mostly by little.
template <typename F>
void ForEachSubsetColex(std::uint64_t set, std::uint32_t size, F&& f) {
  std::array<std::uint8_t, 64> at;  // the first n are written by Members
  const std::uint32_t n = Members(set, at);
  if (size > n) return;
  std::array<std::uint32_t, 65> pick;  // the first size + 1 are written below
  for (std::uint32_t i = 0; i < size; ++i) pick[i] = i;
  pick[size] = n;
  while (true) {
    std::uint64_t subset = 0;
    for (std::uint32_t i = 0; i < size; ++i) subset |= std::uint64_t{1} << at[pick[i]];
    f(subset);
    std::uint32_t i = 0;
    while (i < size && pick[i] + 1 == pick[i + 1]) ++i;
    if (i == size) return;
    ++pick[i];
    for (std::uint32_t j = 0; j < i; ++j) pick[j] = j;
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
//
// The tickets are shared out by their highest number, in ranges of ranks of
// about equal size, one a thread: each thread lowers the gains of its own
// range and finds its best; the best of those, the lowest range among equals,
// is the one ticket a single thread would take.
template <typename Gain>
class Greedy {
 public:
  Greedy(const WheelRequest& r, std::vector<std::uint32_t>& count, unsigned threads)
      : r_(r), count_(count), gain_(C(r.numbers, r.picks), static_cast<Gain>(SetsPerTicket(r))) {
    const std::uint64_t candidates = gain_.size();
    threads = std::max(1u, std::min<unsigned>(threads, r.numbers));
    std::uint32_t top = 0;
    for (unsigned i = 0; i < threads; ++i) {
      Range range;
      range.lowTop = top;
      // The highest number of the first ticket of the next range.
      const std::uint64_t share = candidates * (i + 1) / threads;
      while (top < r.numbers && C(top, r.picks) < share) ++top;
      if (i + 1 == threads) top = r.numbers;
      range.highTop = top;
      range.from = C(range.lowTop, r.picks);
      range.to = range.highTop >= r.numbers ? candidates : C(range.highTop, r.picks);
      range.level = range.from < range.to ? gain_[range.from] : 0;
      range.cursor = range.from;
      ranges_.push_back(range);
    }
  }

  std::vector<std::uint64_t> Run(const std::function<void(double, std::uint64_t)>& progress) {
    std::uint64_t uncovered = count_.size();
    for (std::uint32_t c : count_) uncovered -= c != 0 ? 1 : 0;
    std::vector<std::uint64_t> tickets;
    std::vector<std::uint64_t> fresh;  // the sets the last ticket newly covers
    auto work = [&](std::size_t i) {
      Range& range = ranges_[i];
      for (std::uint64_t set : fresh) Lower(range, set);
      FindBest(range);
    };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
    auto everyRange = [&] { work(0); };
    auto stopCrew = [] {};
#else
    const unsigned threads = static_cast<unsigned>(ranges_.size());
    std::vector<std::thread> crew;
    std::atomic<std::uint64_t> round{0};
    std::atomic<unsigned> finished{0};
    std::atomic<bool> stop{false};
    for (unsigned i = 1; i < threads; ++i) {
      crew.emplace_back([&, i] {
        for (std::uint64_t seen = 0;;) {
          std::uint64_t now;
          while ((now = round.load(std::memory_order_acquire)) == seen) round.wait(seen, std::memory_order_acquire);
          seen = now;
          if (stop.load(std::memory_order_acquire)) return;
          work(i);
          finished.fetch_add(1, std::memory_order_acq_rel);
          finished.notify_all();
        }
      });
    }
    // Every range at once: the helpers start on the new round, this thread
    // does the first range, then waits for the others.
    auto everyRange = [&] {
      finished.store(0, std::memory_order_release);
      round.fetch_add(1, std::memory_order_acq_rel);
      round.notify_all();
      work(0);
      for (unsigned done; (done = finished.load(std::memory_order_acquire)) < threads - 1;) {
        finished.wait(done, std::memory_order_acquire);
      }
    };
    auto stopCrew = [&] {
      stop.store(true, std::memory_order_release);
      round.fetch_add(1, std::memory_order_acq_rel);
      round.notify_all();
      for (std::thread& helper : crew) helper.join();
    };
#endif
    everyRange();
    while (uncovered > 0) {
      const Range* best = nullptr;
      for (const Range& range : ranges_) {
        if (range.level > 0 && (best == nullptr || range.level > best->level)) best = &range;
      }
      if (best == nullptr) break;
      const std::uint64_t ticket = Unrank(best->cursor, r_.picks, r_.numbers);
      tickets.push_back(ticket);
      fresh.clear();
      ForEachSetCovered(r_, ticket, [&](std::uint64_t set) {
        if (count_[Rank(set)]++ == 0) fresh.push_back(set);
      });
      uncovered -= fresh.size();
      everyRange();
      progress(1.0 - static_cast<double>(uncovered) / static_cast<double>(count_.size()), tickets.size());
    }
    stopCrew();
    return tickets;
  }

 private:
  struct Range {
    std::uint32_t lowTop = 0, highTop = 0;  // the highest numbers of its tickets: lowTop to highTop - 1
    std::uint64_t from = 0, to = 0;         // its ranks
    std::uint32_t level = 0;                // the best gain in it
    std::uint64_t cursor = 0;               // where that gain was found
    std::uint32_t passed = 0;               // the highest gain passed over since the level was set
    // term[s][j]: what the j-th number outside a set adds to a ticket's
    // rank as the (s+1)-th lowest of those from outside.
    std::array<std::array<std::uint64_t, 64>, 64> term{};
  };

  // Each ticket of the range that covers `set` loses it from its gain: the
  // tickets that meet the set in T or more, their numbers below highTop.
  //
  // A ticket's rank is the sum of C(x, i) over its numbers x, the i-th
  // lowest. With the part `in` it shares with the set fixed, the rest of the
  // ticket are R numbers from outside it, and the rank falls apart into one
  // term for each of them: the s-th lowest of them, y, adds C(y, s + the
  // numbers of `in` below y), and lifts each number of `in` above it by one
  // place. So each rank is a sum of R looked-up terms, the inner one
  // changing fastest.
  void Lower(Range& range, std::uint64_t set) {
    if (range.from >= range.to) return;
    const Binomials& c = kChooseByRow;
    const std::uint64_t below = All(range.highTop);
    std::array<std::uint8_t, 64> outside{};
    const std::uint32_t n = Members(All(r_.numbers) & below & ~set, outside);
    for (std::uint32_t t = r_.guarantee; t <= std::min(r_.picks, r_.ifDrawn); ++t) {
      const std::uint32_t rest = r_.picks - t;
      if (rest > n) continue;
      ForEachSubset(set & below, t, [&](std::uint64_t in) {
        std::array<std::uint8_t, 64> inside;  // only the first t are read, each written first
        Members(in, inside);
        std::uint64_t base = 0;
        for (std::uint32_t i = 0; i < t; ++i) base += c[i + 1][inside[i]];
        // Unsigned sums wrap back to the true rank.
        for (std::uint32_t s = 1; s <= rest; ++s) {
          std::array<std::uint64_t, 65> lift;  // by the numbers of `in` past the first b
          lift[t] = 0;
          for (std::uint32_t b = t; b-- > 0;) {
            lift[b] = lift[b + 1] + c[b + 1 + s][inside[b]] - c[b + s][inside[b]];
          }
          std::uint32_t b = 0;
          for (std::uint32_t j = 0; j < n; ++j) {
            while (b < t && inside[b] < outside[j]) ++b;
            range.term[s - 1][j] = c[s + b][outside[j]] + lift[b];
          }
        }
        LowerEach(range, rest, n, base);
      });
    }
  }

  // Lowers the gain of every ticket made of the fixed part (its rank terms
  // summed in `partial`) and `level` more numbers from outside below `limit`.
  void LowerEach(const Range& range, std::uint32_t level, std::uint32_t limit, std::uint64_t partial) {
    Gain* gain = gain_.data();
    if (level == 0) {
      if (partial >= range.from) --gain[partial];
      return;
    }
    const std::uint64_t* term = range.term[level - 1].data();
    if (level == 1) {
      if (range.from == 0) {
        for (std::uint32_t j = 0; j < limit; ++j) --gain[partial + term[j]];
      } else {
        for (std::uint32_t j = 0; j < limit; ++j) {
          const std::uint64_t rank = partial + term[j];
          if (rank >= range.from) --gain[rank];
        }
      }
      return;
    }
    for (std::uint32_t j = level - 1; j < limit; ++j) LowerEach(range, level - 1, j, partial + term[j]);
  }

  // The first ticket of the range at its best gain. `level` is never below
  // any gain of the range; when a sweep finds none at it, the highest gain
  // the sweep passed (gains only fall since) is the next level to look for,
  // so empty levels are skipped. The sweep reads the gains a block at a time.
  void FindBest(Range& range) const {
    constexpr std::uint64_t kBlock = 32;
    const Gain* gain = gain_.data();
    while (range.level > 0) {
      const Gain level = static_cast<Gain>(range.level);
      Gain passed = static_cast<Gain>(range.passed);
      std::uint64_t at = range.cursor;
      for (; at + kBlock <= range.to; at += kBlock) {
        Gain most = 0;
        for (std::uint64_t i = 0; i < kBlock; ++i) most = std::max(most, gain[at + i]);
        if (most == level) break;
        passed = std::max(passed, most);
      }
      for (; at < range.to && gain[at] != level; ++at) passed = std::max(passed, gain[at]);
      if (at < range.to) {
        range.cursor = at;
        range.passed = passed;
        return;
      }
      range.level = passed;
      range.passed = 0;
      range.cursor = range.from;
    }
  }

  const WheelRequest& r_;
  std::vector<std::uint32_t>& count_;
  std::vector<Gain> gain_;
  std::vector<Range> ranges_;
};

std::vector<std::uint64_t> GreedyCover(const WheelRequest& r, std::vector<std::uint32_t>& count, unsigned threads,
                                       const std::function<void(double, std::uint64_t)>& progress) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  threads = 1;  // no threads there: the same ranges would be one
#endif
  // A small cover is over before helpers would have woken.
  if (C(r.numbers, r.picks) * SetsPerTicket(r) < kSharedGreedyWork) threads = 1;
  // Gains in 16 bits where they fit: half the memory to go through.
  if (SetsPerTicket(r) <= 0xffff) return Greedy<std::uint16_t>(r, count, threads).Run(progress);
  return Greedy<std::uint32_t>(r, count, threads).Run(progress);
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

// The ticket that holds the most of `target`'s numbers, one of the
// nearest at random.
[[gnu::always_inline]] inline std::size_t NearestTicketIn(const std::vector<std::uint64_t>& tickets,
                                                          std::uint64_t target, Random& random) {
  int nearest = -1;
  std::size_t chosen = 0, ties = 0;
  for (std::size_t i = 0; i < tickets.size(); ++i) {
    const int meet = std::popcount(tickets[i] & target);
    if (meet > nearest) {
      nearest = meet;
      chosen = i;
      ties = 1;
    } else if (meet == nearest && random.Below(++ties) == 0) {
      chosen = i;
    }
  }
  return chosen;
}

#if defined(__GNUC__) && defined(__x86_64__) && defined(__linux__) && !defined(__POPCNT__)
// The search's most frequent loop counts bits: with the processor's own
// instruction where it has one, which the baseline x86-64 build may not
// assume (the same counts either way).
[[gnu::target("popcnt")]] std::size_t NearestTicketCounted(const std::vector<std::uint64_t>& tickets,
                                                           std::uint64_t target, Random& random) {
  return NearestTicketIn(tickets, target, random);
}

std::size_t NearestTicket(const std::vector<std::uint64_t>& tickets, std::uint64_t target, Random& random) {
  static const bool counts = __builtin_cpu_supports("popcnt");
  return counts ? NearestTicketCounted(tickets, target, random) : NearestTicketIn(tickets, target, random);
}
#else
std::size_t NearestTicket(const std::vector<std::uint64_t>& tickets, std::uint64_t target, Random& random) {
  return NearestTicketIn(tickets, target, random);
}
#endif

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
  // Gives the work done, in sets looked at.
  std::uint64_t DropOne() {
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
    return (tickets_.size() + 2) * SetsPerTicket(r_);
  }

  // One step of the search: some uncovered set, the ticket nearest to it,
  // one of its numbers swapped for one of the set's. Taken when it leaves no
  // more sets uncovered, or by the annealing's chance. Gives the work done.
  std::uint64_t Step(Random& random, double temperature) {
    const std::uint64_t target = Unrank(uncovered_[random.Below(uncovered_.size())], r_.ifDrawn, r_.numbers);
    const std::size_t chosen = NearestTicket(tickets_, target, random);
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


using Tickets = std::vector<std::uint64_t>;

std::vector<std::uint64_t> Sorted(std::vector<std::uint64_t> tickets) {
  // Ascending as the tickets read: by their lowest numbers first.
  std::sort(tickets.begin(), tickets.end(), [](std::uint64_t a, std::uint64_t b) {
    const std::uint64_t differ = a ^ b;
    const std::uint64_t first = differ & (~differ + 1);
    return (a & first) != 0;
  });
  return tickets;
}

std::uint64_t Schoenheim(std::uint32_t v, std::uint32_t k, std::uint32_t t) {
  // ceil(v/K * ceil((v-1)/(K-1) * ... ceil((v-T+1)/(K-T+1)))), innermost first.
  std::uint64_t bound = 1;
  for (std::uint32_t i = t; i-- > 0;) {
    const std::uint64_t n = v - i, k1 = k - i;
    bound = (n * bound + k1 - 1) / k1;
  }
  return bound;
}

// Tickets of K from v numbers: the short ones filled up with the lowest
// numbers they lack, the same ticket kept once.
Tickets Filled(Tickets tickets, std::uint32_t v, std::uint32_t k) {
  const auto want = static_cast<int>(std::min(v, k));
  for (std::uint64_t& ticket : tickets) {
    for (std::uint64_t free = All(v) & ~ticket; std::popcount(ticket) < want; free &= free - 1) {
      ticket |= free & (~free + 1);
    }
  }
  std::sort(tickets.begin(), tickets.end());
  tickets.erase(std::unique(tickets.begin(), tickets.end()), tickets.end());
  return tickets;
}

// Runs `runs` jobs, numbered, over up to `threads` threads (this one among
// them); `done` is called on this thread after each job it ran itself.
template <typename Job, typename Done>
void ShareOut(unsigned runs, unsigned threads, Job&& job, Done&& done) {
  std::atomic<unsigned> next{0};
  auto work = [&](bool here) {
    for (unsigned i; (i = next.fetch_add(1)) < runs;) {
      job(i);
      if (here) done(next.load() >= runs ? runs : next.load());
    }
  };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  threads = 1;  // no threads there: the same jobs, one after another
#endif
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < std::min(runs, threads); ++i) helpers.emplace_back(work, false);
  work(true);
  for (std::thread& helper : helpers) helper.join();
}

// A wheel for more numbers, the numbers from v on taken away: each ticket
// still holding T numbers is kept.
Tickets CutDown(const Tickets& tickets, std::uint32_t v, std::uint32_t t) {
  Tickets cut;
  for (std::uint64_t ticket : tickets) {
    if (std::popcount(ticket & All(v)) >= static_cast<int>(t)) cut.push_back(ticket & All(v));
  }
  return cut;
}

// Whether the sets that a ticket covers all stay covered without it, ticket
// by ticket from the last: what is left is a wheel still.
Tickets WithoutSpares(const WheelRequest& r, Tickets tickets) {
  std::vector<std::uint32_t> count(C(r.numbers, r.ifDrawn), 0);
  for (std::uint64_t ticket : tickets) ForEachSetCovered(r, ticket, [&](std::uint64_t set) { ++count[Rank(set)]; });
  for (std::size_t i = tickets.size(); i-- > 0;) {
    bool spare = true;
    ForEachSetCovered(r, tickets[i], [&](std::uint64_t set) { spare = spare && count[Rank(set)] > 1; });
    if (!spare) continue;
    ForEachSetCovered(r, tickets[i], [&](std::uint64_t set) { --count[Rank(set)]; });
    tickets.erase(tickets.begin() + static_cast<std::ptrdiff_t>(i));
  }
  return tickets;
}

// Finds the smallest wheel it can for a request and for the smaller ones
// it is made of, each found once.
class Planner {
 public:
  Planner(unsigned threads, const WheelProgress& progress) : threads_(threads), progress_(progress) {}

  std::optional<std::uint64_t> GreedyTickets() const { return greedyTickets_; }

  // `search`: whether the searches may run, or only the designs count.
  Tickets Solve(const WheelRequest& r, bool top, bool search) {
    const std::uint64_t key = Key(r) | (search ? 1ull << 40 : 0);
    if (const auto found = known_.find(key); found != known_.end()) return found->second;
    Tickets best = Find(r, top, search);
    known_.emplace(key, best);
    return best;
  }

 private:
  static std::uint64_t Key(const WheelRequest& r) {
    return (std::uint64_t{r.numbers} << 24) | (std::uint64_t{r.picks} << 16) | (std::uint64_t{r.guarantee} << 8) |
           r.ifDrawn;
  }

  // How a wheel is put together from smaller ones: the wheel for one
  // number fewer beside one for K - 1 (kind 1), two groups of numbers, the
  // first of `size` with MA of M (kind 2), or T if T (kind 3).
  struct Recipe {
    int kind = 0;
    std::uint32_t size = 0;
    std::uint32_t ma = 0;
  };

  // The smaller wheels a recipe is made of.
  static std::vector<WheelRequest> Parts(const WheelRequest& r, const Recipe& recipe) {
    const std::uint32_t v = r.numbers, k = r.picks, t = r.guarantee, m = r.ifDrawn;
    if (recipe.kind == 3) return {{v, k, t, t}};
    if (recipe.kind == 1) return {{v - 1, k, t, t}, {v - 1, k - 1, t - 1, t - 1}};
    return {{recipe.size, k, t, recipe.ma}, {v - recipe.size, k, t, m + 1 - recipe.ma}};
  }

  Tickets Made(const WheelRequest& r, const Recipe& recipe, bool search) {
    const std::vector<WheelRequest> parts = Parts(r, recipe);
    Tickets tickets = Solve(parts[0], false, search);
    if (recipe.kind == 1) {
      // Beside the last number, T - 1 of the others suffice.
      const std::uint64_t last = std::uint64_t{1} << (r.numbers - 1);
      for (std::uint64_t ticket : Solve(parts[1], false, search)) tickets.push_back(ticket | last);
    } else if (recipe.kind == 2) {
      // When M are drawn, either the first group holds MA of them or the
      // second holds the other M + 1 - MA.
      for (std::uint64_t ticket : Solve(parts[1], false, search)) tickets.push_back(ticket << recipe.size);
    }
    // Kind 3: every T is covered, so is every M.
    return Filled(std::move(tickets), r.numbers, r.picks);
  }

  std::vector<Recipe> Recipes(const WheelRequest& r) {
    const std::uint32_t v = r.numbers, k = r.picks, t = r.guarantee, m = r.ifDrawn;
    std::vector<Recipe> recipes;
    if (m == t) {
      if (k >= 2 && v > k) recipes.push_back({1, 0, 0});
      return recipes;
    }
    recipes.push_back({3, 0, 0});
    const std::uint32_t groups = (m - 1) / (t - 1);
    for (std::uint32_t ma = t; ma + t <= m + 1; ++ma) {
      std::vector<std::uint32_t> sizes = {k, (v + groups - 1) / groups, v / groups, v * ma / (m + 1)};
      for (const SteinerSystem& s : SteinerSystems()) {
        if (s.t == t && s.k == k) sizes.push_back(s.v);
      }
      std::sort(sizes.begin(), sizes.end());
      sizes.erase(std::unique(sizes.begin(), sizes.end()), sizes.end());
      for (std::uint32_t a : sizes) {
        if (a > 0 && a < v) recipes.push_back({2, a, ma});
      }
    }
    return recipes;
  }

  // The recipes worth a search, best first: each made with designs only
  // (handed to `made`), the best few of them, and before them the largest
  // two with a Steiner system beside what is left, however large what is
  // left looks before its search. Only the parts of a wheel are searched,
  // not the parts of parts.
  template <typename Made>
  std::vector<Recipe> Searched(const WheelRequest& r, const std::vector<Recipe>& recipes, Made&& made) {
    std::vector<std::pair<std::uint64_t, std::size_t>> ranked;
    std::vector<bool> settled(recipes.size());
    for (std::size_t i = 0; i < recipes.size(); ++i) {
      Tickets tickets = this->Made(r, recipes[i], false);
      // One whose parts are known designs at their bounds gains nothing
      // from a search: it does not take a searched one's place.
      const std::vector<WheelRequest> parts = Parts(r, recipes[i]);
      settled[i] = std::all_of(parts.begin(), parts.end(), [&](const WheelRequest& p) { return final_.count(Key(p)) != 0; });
      if (!settled[i]) ranked.emplace_back(tickets.size(), i);
      made(std::move(tickets));
    }
    std::sort(ranked.begin(), ranked.end());
    ranked.resize(std::min<std::size_t>(ranked.size(), kRecipesSearched));
    // Searched first, as the searches share one budget: a Steiner system
    // beside what is left, however large what is left looks before its
    // search (the largest two).
    for (std::size_t i = recipes.size(), added = 0; i-- > 0 && added < 2;) {
      const Recipe& recipe = recipes[i];
      if (settled[i] || recipe.kind != 2 || recipe.ma != r.guarantee || recipe.size <= r.picks) continue;
      const bool steiner = std::any_of(SteinerSystems().begin(), SteinerSystems().end(), [&](const SteinerSystem& s) {
        return s.t == r.guarantee && s.k == r.picks && s.v == recipe.size;
      });
      if (!steiner) continue;
      std::erase_if(ranked, [&](const auto& e) { return e.second == i; });
      ranked.insert(ranked.begin(), {0, i});
      ++added;
    }
    std::vector<Recipe> searched;
    for (const auto& [size, i] : ranked) searched.push_back(recipes[i]);
    return searched;
  }

  Tickets Find(const WheelRequest& r, bool top, bool search) {
    const std::uint32_t v = r.numbers, k = r.picks, t = r.guarantee, m = r.ifDrawn;
    // These three are the fewest there can be.
    if (m > v || t <= 1 || v <= k) final_.insert(Key(r));
    if (m > v) return {};  // no draw to meet
    if (t == 0 || v <= k) return {All(v)};
    if (t == 1) {
      // Some ticket holds one of any M numbers when all but M - 1 are on tickets.
      Tickets tickets;
      for (std::uint32_t from = 0; from < v - m + 1; from += k) {
        tickets.push_back(All(std::min(v - m + 1, from + k)) & ~All(from));
      }
      return Filled(tickets, v, k);
    }
    Tickets best;
    bool have = false;
    auto consider = [&](Tickets tickets) {
      tickets = Filled(std::move(tickets), v, k);
      if (!have || tickets.size() < best.size()) {
        best = std::move(tickets);
        have = true;
      }
    };
    std::uint64_t floor = std::max<std::uint64_t>(1, t == m ? Schoenheim(v, k, t) : 1);
    // A Steiner system on as many numbers or more, the numbers beyond v
    // taken away: every T of v still lie on one block.
    for (const SteinerSystem& s : SteinerSystems()) {
      if (s.t != t || s.k > k || s.v < v) continue;
      consider(CutDown(s.blocks, v, t));
    }
    // A stored wheel on as many numbers or more, cut down the same way; one
    // for fewer numbers on a ticket is filled, one for fewer drawn numbers
    // holds for more. One for this very request came from a search far
    // longer than seconds: nothing here is searched for below it.
    for (const StoredWheel& w : StoredWheels()) {
      if (w.t != t || w.m > m || w.k > k || w.v < v) continue;
      if (w.v == v && w.k == k && w.m == m) floor = std::max<std::uint64_t>(floor, w.tickets.size());
      consider(CutDown(w.tickets, v, t));
    }
    const bool done = have && best.size() <= floor;
    if (done) final_.insert(Key(r));
    if (done && !top) return best;
    // The smaller wheels, designs only; the best few of them again with
    // searches.
    const std::vector<Recipe> recipes = done ? std::vector<Recipe>{} : Recipes(r);
    for (const Recipe& recipe : Searched(r, recipes, [&](Tickets tickets) { consider(std::move(tickets)); })) {
      if (search && top && best.size() > floor) consider(Made(r, recipe, true));
    }
    // The same for one number more, cut down: a part's search may find for
    // v + 1 what it missed for v, and a wheel is never larger for fewer
    // numbers than the ways of one number more give. On a budget of its
    // own, and weighed only after this request's own search, which is not
    // started from it: a search goes further from its own start.
    Tickets fromAbove;
    if (search && top && best.size() > floor && v < kWheelMaxNumbers) {
      const WheelRequest up{v + 1, k, t, m};
      if (WhyWheelRefused(up).empty()) {
        const std::uint64_t ownBudget = partsWork_;
        partsWork_ = kPartsWork;
        for (const Recipe& recipe : Searched(up, Recipes(up), [](Tickets) {})) {
          Tickets tickets = Filled(CutDown(Made(up, recipe, true), v, t), v, k);
          if (fromAbove.empty() || tickets.size() < fromAbove.size()) fromAbove = std::move(tickets);
        }
        partsWork_ = ownBudget;
      }
    }
    const std::uint64_t sets = C(v, m);
    const bool searchable = sets <= kMaxSearchSets && MoveWork(r) <= kMaxMoveWork;
    const std::uint64_t greedyWork = C(v, k) * SetsPerTicket(r);
    if (!search && best.size() > floor && greedyWork <= kCheapGreedyWork && Spend(greedyWork)) {
      std::vector<std::uint32_t> count(sets, 0);
      consider(GreedyCover(r, count, threads_, [](double, std::uint64_t) {}));
    }
    // The plain greedy, for its size to be told even when the designs did
    // better.
    const bool greedyFits =
        sets <= kMaxSearchSets && C(v, k) <= (top ? kMaxGreedyWork : kPartGreedyWork) / SetsPerTicket(r);
    if (top && greedyFits) {
      std::vector<std::uint32_t> count(sets, 0);
      Tickets greedy = GreedyCover(r, count, threads_, [](double, std::uint64_t) {});
      greedyTickets_ = greedy.size();
      consider(std::move(greedy));
    }
    if (search && searchable && best.size() > floor && (top || sets <= kSmallSearchSets || m > t)) {
      if (!top && greedyFits && Spend(greedyWork)) {
        std::vector<std::uint32_t> count(sets, 0);
        consider(GreedyCover(r, count, threads_, [](double, std::uint64_t) {}));
      }
      // A search moves one ticket a step and scans them all: past some
      // hundreds of tickets a whole request's runs end before they take
      // one away. A part's searches, on a budget of their own, still pay.
      if (best.size() > floor && (!top || best.size() <= kSearchMaxTickets)) best = Search(r, WithoutSpares(r, best), floor, top);
    }
    if (!fromAbove.empty()) consider(std::move(fromAbove));
    return best;
  }

  // Whether the greedy covers of the parts may still take `work`: a wheel
  // of many numbers has hundreds of parts, and their covers together would
  // take longer than the whole.
  bool Spend(std::uint64_t work) {
    if (work > partsGreedyWork_) return false;
    partsGreedyWork_ -= work;
    return true;
  }

  // The fixed set of seeded runs, each from the same start; the smallest
  // wheel wins, the lowest run among equals.
  Tickets Search(const WheelRequest& r, const Tickets& start, std::uint64_t floor, bool top) {
    std::uint64_t work = std::clamp(C(r.numbers, r.ifDrawn) * kTopWorkPerSet, kMinRunWork, kRunWork);
    if (!top) {
      work = std::clamp(C(r.numbers, r.ifDrawn) * kWorkPerSet, kMinRunWork, kRunWork);
      work = std::min(work, partsWork_ / kRuns);
      partsWork_ -= work * kRuns;
      if (work == 0) return start;
    }
    std::vector<Tickets> found(kRuns);
    ShareOut(
        kRuns, threads_, [&](unsigned run) { found[run] = SearchRun(r, start, floor, work, kSearchSeed + run); },
        [&](unsigned done) {
          if (top) progress_(static_cast<double>(done) / kRuns, start.size());
        });
    Tickets best = start;
    for (Tickets& tickets : found) {
      if (tickets.size() < best.size()) best = std::move(tickets);
    }
    return best;
  }

  // One run: a ticket taken out, then annealing until every set is covered
  // again, and again, until the effort is spent.
  static Tickets SearchRun(const WheelRequest& r, const Tickets& start, std::uint64_t floor, std::uint64_t work,
                           std::uint64_t seed) {
    std::vector<std::uint32_t> count(C(r.numbers, r.ifDrawn), 0);
    for (std::uint64_t ticket : start) ForEachSetCovered(r, ticket, [&](std::uint64_t set) { ++count[Rank(set)]; });
    Cover cover(r, start, std::move(count));
    Random random(seed);
    Tickets best = start;
    std::uint64_t spent = (start.size() * SetsPerTicket(r) + C(r.numbers, r.ifDrawn)) / 4;
    while (cover.Tickets().size() > floor && spent < work) {
      spent += cover.DropOne();
      std::uint64_t roundStart = spent;
      while (cover.Uncovered() > 0 && spent < work) {
        const double share =
            std::min(1.0, static_cast<double>(spent - roundStart) / static_cast<double>(kRoundWork));
        if (share >= 1.0) roundStart = spent;
        const double temperature = kWarm * std::pow(kCold / kWarm, share);
        spent += cover.Step(random, temperature) + cover.Tickets().size() / 8 + 1;
      }
      if (cover.Uncovered() > 0) break;
      best = cover.Tickets();
    }
    return best;
  }

  unsigned threads_;
  const WheelProgress& progress_;
  std::unordered_map<std::uint64_t, Tickets> known_;
  std::unordered_set<std::uint64_t> final_;  // requests whose wheel no search can make smaller
  std::optional<std::uint64_t> greedyTickets_;
  std::uint64_t partsWork_ = kPartsWork;
  std::uint64_t partsGreedyWork_ = kPartsGreedyWork;
};

}  // namespace

std::string WhyWheelRefused(const WheelRequest& r) {
  if (r.numbers > kWheelMaxNumbers) {
    return "a wheel takes at most " + CountOf(kWheelMaxNumbers, "number") + ", not " + GroupDigits(r.numbers);
  }
  if (r.picks > r.numbers) {
    return "tickets of " + CountOf(r.picks, "number") + " cannot be taken from " + CountOf(r.numbers, "number");
  }
  if (r.ifDrawn > r.numbers) {
    return "--guarantee: " + CountOf(r.ifDrawn, "drawn number") +
           (r.ifDrawn == 1 ? " cannot be among " : " cannot all be among ") + CountOf(r.numbers, "number");
  }
  if (r.guarantee > r.picks) {
    return "--guarantee: a ticket of " + CountOf(r.picks, "number") + " cannot hold " + GroupDigits(r.guarantee) +
           " of them";
  }
  // One ticket of every number, or T = 1 (all but M - 1 numbers on
  // tickets): built and proven at once, however many the draws.
  if (r.picks >= r.numbers || r.guarantee <= 1) return {};
  const std::uint64_t sets = C(r.numbers, r.guarantee);
  const std::uint64_t draws = C(r.numbers, r.ifDrawn);
  const std::uint64_t fewest = r.guarantee == 0 ? 1 : Schoenheim(r.numbers, r.picks, r.guarantee);
  // The proof looks at every T of the numbers with every ticket: with no
  // fewer tickets than the bound, more than it may.
  const bool proofFits = r.guarantee != r.ifDrawn ||
                         sets * ((fewest + 63) / 64) <= kMaxProofWork / (std::uint64_t{r.guarantee} + 1);
  if (sets > kMaxGuaranteeSets || draws > kMaxDraws || (r.guarantee == r.ifDrawn && fewest > kMaxTickets) ||
      !proofFits) {
    return "a wheel of " + CountOf(r.numbers, "number") + ", " + GroupDigits(r.picks) + " a ticket, " +
           GroupDigits(r.guarantee) + " if " + GroupDigits(r.ifDrawn) +
           " is too large to build and prove in seconds (" + CountOf(sets, "set") + " of " +
           CountOf(r.guarantee, "number") + " to cover, " + CountOf(draws, "draw") + " to prove)";
  }
  return {};
}

std::uint64_t ExpectedTickets(const WheelRequest& r) {
  const std::uint64_t perTicket = SetsPerTicket(r);
  return std::max<std::uint64_t>(1, (C(r.numbers, r.ifDrawn) * 3 + perTicket * 2 - 1) / (perTicket * 2));
}

std::optional<std::uint64_t> WheelLowerBound(const WheelRequest& r) {
  if (r.guarantee != r.ifDrawn) return std::nullopt;
  return Schoenheim(r.numbers, r.picks, r.guarantee);
}

Wheel BuildWheel(const WheelRequest& r, const WheelProgress& progress, unsigned threads) {
  if (threads == 0) threads = std::max(1u, std::thread::hardware_concurrency());
  Planner planner(threads, progress);
  Wheel wheel;
  wheel.tickets = Sorted(Filled(planner.Solve(r, true, true), r.numbers, r.picks));
  wheel.greedyTickets = planner.GreedyTickets();
  progress(1.0, wheel.tickets.size());
  return wheel;
}

std::optional<bool> WheelKeepsItsGuarantee(const WheelRequest& r, const std::vector<std::uint64_t>& tickets) {
  const std::uint32_t v = r.numbers, t = r.guarantee, m = r.ifDrawn;
  if (m > v || t == 0) return true;
  if (tickets.empty()) return false;
  // A ticket of all the numbers holds every draw.
  for (std::uint64_t ticket : tickets) {
    if ((ticket & All(v)) == All(v)) return true;
  }
  // Bit i of holds[x]: ticket i holds number x. reach[j]: the tickets that
  // hold j or more of the numbers drawn so far.
  const std::size_t words = (tickets.size() + 63) / 64;
  std::vector<std::uint64_t> holds(std::size_t{v} * words, 0);
  for (std::size_t i = 0; i < tickets.size(); ++i) {
    for (std::uint64_t set = tickets[i] & All(v); set != 0; set &= set - 1) {
      holds[static_cast<std::size_t>(std::countr_zero(set)) * words + i / 64] |= std::uint64_t{1} << (i % 64);
    }
  }
  std::vector<std::uint64_t> reach(std::size_t{t + 1} * words * (m + 1), 0);
  // reach at depth d, level j: reach[(d * (t + 1) + j) * words + w]
  auto at = [&](std::uint32_t d, std::uint32_t j) { return reach.data() + (std::size_t{d} * (t + 1) + j) * words; };
  for (std::size_t w = 0; w < words; ++w) at(0, 0)[w] = ~std::uint64_t{0};
  std::uint64_t budget = kMaxProofWork;
  bool out = false;
  // Whether every draw that begins with the d numbers so far (the last one
  // below `from`) is met.
  auto met = [&](auto&& self, std::uint32_t d, std::uint32_t from) -> bool {
    for (std::uint32_t x = from; x + (m - d) <= v; ++x) {
      const std::uint64_t* mine = holds.data() + std::size_t{x} * words;
      bool covered = false;
      for (std::uint32_t j = 0; j <= t; ++j) {
        std::uint64_t* next = at(d + 1, j);
        const std::uint64_t* same = at(d, j);
        const std::uint64_t* below = j > 0 ? at(d, j - 1) : nullptr;
        for (std::size_t w = 0; w < words; ++w) next[w] = same[w] | (below ? below[w] & mine[w] : 0);
      }
      const std::uint64_t* full = at(d + 1, t);
      for (std::size_t w = 0; w < words && !covered; ++w) covered = full[w] != 0;
      if (budget < words * (t + 1)) {
        out = true;
        return false;
      }
      budget -= words * (t + 1);
      if (covered) continue;
      if (d + 1 == m || !self(self, d + 1, x + 1)) return false;
    }
    return true;
  };
  const bool kept = met(met, 0, 0);
  if (out) return std::nullopt;
  return kept;
}

}  // namespace numbrado::cli
