// Wheels in-process: the designs they start from, the published sizes they
// must reach, the same wheel on any number of threads, and sizes that never
// grow when a number is taken away.
#include <gtest/gtest.h>

#include <bit>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Wheel.h"
#include "WheelDesigns.h"

namespace numbrado::cli {
namespace {

std::uint64_t Binomial(std::uint64_t n, std::uint64_t k) {
  std::uint64_t c = 1;
  for (std::uint64_t i = 1; i <= k; ++i) c = c * (n - k + i) / i;
  return c;
}

Wheel Build(const WheelRequest& r, unsigned threads = 0) {
  return BuildWheel(r, [](double, std::uint64_t) {}, threads);
}

std::string Name(const WheelRequest& r) {
  return std::to_string(r.numbers) + " numbers, " + std::to_string(r.picks) + " a ticket, " +
         std::to_string(r.guarantee) + " if " + std::to_string(r.ifDrawn);
}

// Every ticket is K of the v numbers, no two alike, and the proof holds.
void ExpectSound(const WheelRequest& r, const std::vector<std::uint64_t>& tickets) {
  const std::set<std::uint64_t> distinct(tickets.begin(), tickets.end());
  EXPECT_EQ(distinct.size(), tickets.size());
  for (std::uint64_t ticket : tickets) {
    ASSERT_EQ(std::popcount(ticket), static_cast<int>(r.picks));
    if (r.numbers < 64) {
      ASSERT_EQ(ticket >> r.numbers, 0u);
    }
  }
  EXPECT_EQ(WheelKeepsItsGuarantee(r, tickets), std::optional<bool>(true));
}

TEST(WheelDesigns, EverySteinerSystemHoldsEachTSetOnce) {
  ASSERT_GE(SteinerSystems().size(), 20u);
  for (const SteinerSystem& s : SteinerSystems()) {
    SCOPED_TRACE("S(" + std::to_string(s.t) + "," + std::to_string(s.k) + "," + std::to_string(s.v) + ")");
    // Exactly C(v,t)/C(k,t) blocks that cover every t-set: then each once.
    EXPECT_EQ(s.blocks.size(), Binomial(s.v, s.t) / Binomial(s.k, s.t));
    ExpectSound({s.v, s.k, s.t, s.t}, s.blocks);
  }
}

TEST(WheelProof, AWheelOfOneTicketOrOfSingleNumbersIsProvenAtOnce) {
  // Every 30 of 64 on one ticket; a proof going through them would not end.
  EXPECT_EQ(Build({64, 64, 30, 40}).tickets, std::vector<std::uint64_t>{~std::uint64_t{0}});
  EXPECT_EQ(WheelKeepsItsGuarantee({64, 64, 30, 40}, {~std::uint64_t{0}}), std::optional<bool>(true));
  // 1 if 40: 25 numbers on tickets of one, and 39 off them.
  const WheelRequest single{64, 1, 1, 40};
  const Wheel ones = Build(single);
  EXPECT_EQ(ones.tickets.size(), 25u);
  ExpectSound(single, ones.tickets);
  std::vector<std::uint64_t> short1 = ones.tickets;
  short1.pop_back();
  EXPECT_EQ(WheelKeepsItsGuarantee(single, short1), std::optional<bool>(false));
}

TEST(WheelDesigns, EveryStoredWheelKeepsItsGuarantee) {
  const std::vector<StoredWheel> written = StoredWheelsAsWritten();
  ASSERT_FALSE(written.empty());
  for (const StoredWheel& w : written) {
    const WheelRequest r{w.v, w.k, w.t, w.m};
    SCOPED_TRACE(Name(r));
    ExpectSound(r, w.tickets);
  }
  // All of them pass their proof at run time too: none is left out.
  EXPECT_EQ(StoredWheels().size(), written.size());
}

TEST(WheelDesigns, AStoredWheelWithATicketLostFailsItsProof) {
  // The proof is what stands between a mistyped table and a wrong wheel:
  // each ticket of a stored wheel is needed, so losing any one must show.
  for (const StoredWheel& w : StoredWheelsAsWritten()) {
    const WheelRequest r{w.v, w.k, w.t, w.m};
    SCOPED_TRACE(Name(r));
    for (std::size_t i = 0; i < w.tickets.size(); ++i) {
      std::vector<std::uint64_t> fewer = w.tickets;
      fewer.erase(fewer.begin() + static_cast<std::ptrdiff_t>(i));
      ASSERT_EQ(WheelKeepsItsGuarantee(r, fewer), std::optional<bool>(false)) << "ticket " << i;
    }
  }
}

TEST(WheelProof, FindsTheOneDrawNoTicketMeets) {
  // The Fano plane without a line: the pair of that line is met by nothing.
  const WheelRequest fano{7, 3, 2, 2};
  std::vector<std::uint64_t> lines = Build(fano).tickets;
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(WheelKeepsItsGuarantee(fano, lines), std::optional<bool>(true));
  lines.pop_back();
  EXPECT_EQ(WheelKeepsItsGuarantee(fano, lines), std::optional<bool>(false));
  // 2 if 3 of 8 on two tickets of four: any two halves hold two of any three
  // numbers; with 1 on both tickets and 8 on none, 2, 5 and 8 meet each once.
  const WheelRequest twoIfThree{8, 4, 2, 3};
  EXPECT_EQ(WheelKeepsItsGuarantee(twoIfThree, {0x0f, 0xf0}), std::optional<bool>(true));
  EXPECT_EQ(WheelKeepsItsGuarantee(twoIfThree, {0x07 | 0x10, 0xe0 | 0x08}), std::optional<bool>(true));
  EXPECT_EQ(WheelKeepsItsGuarantee(twoIfThree, {0x0f, 0x70 | 0x01}), std::optional<bool>(false));
  EXPECT_EQ(WheelKeepsItsGuarantee(twoIfThree, {}), std::optional<bool>(false));
}

// What cannot be met, and what is too large, said in counts that read right.
TEST(WheelRefusal, SaysWhyWithCountsThatReadRight) {
  struct Row {
    WheelRequest request;
    const char* message;
  };
  const Row rows[] = {
      {{65, 6, 3, 3}, "a wheel takes at most 64 numbers, not 65"},
      {{1, 6, 3, 3}, "tickets of 6 numbers cannot be taken from 1 number"},
      {{5, 1, 1, 1}, ""},
      {{5, 3, 1, 6}, "--guarantee: 6 drawn numbers cannot all be among 5 numbers"},
      {{0, 0, 1, 1}, "--guarantee: 1 drawn number cannot be among 0 numbers"},
      {{10, 1, 2, 2}, "--guarantee: a ticket of 1 number cannot hold 2 of them"},
      // Built and proven at once, however many the draws: never refused.
      {{64, 64, 30, 40}, ""},
      {{64, 1, 1, 40}, ""},
      // The proof alone would go through every 4 of 64 with 2,000 words of
      // tickets each: refused before anything is built.
      {{64, 5, 4, 4},
       "a wheel of 64 numbers, 5 a ticket, 4 if 4 is too large to build and prove in seconds "
       "(635,376 sets of 4 numbers to cover, 635,376 draws to prove)"},
      {{64, 6, 6, 6},
       "a wheel of 64 numbers, 6 a ticket, 6 if 6 is too large to build and prove in seconds "
       "(74,974,368 sets of 6 numbers to cover, 74,974,368 draws to prove)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(Name(row.request));
    EXPECT_EQ(WhyWheelRefused(row.request), row.message);
  }
}

struct Record {
  WheelRequest request;
  std::uint64_t size;
  std::string source;
};

std::vector<Record> Records() {
  std::ifstream in(NUMBRADO_WHEEL_RECORDS);
  std::vector<Record> records;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Record r;
    fields >> r.request.numbers >> r.request.picks >> r.request.guarantee >> r.request.ifDrawn >> r.size;
    std::getline(fields >> std::ws, r.source);
    records.push_back(r);
  }
  return records;
}

// The published records this program does not reach yet, by name.
bool StillOpen(const WheelRequest& r) {
  const std::set<std::string> open = {};
  return open.count(Name(r)) != 0;
}

TEST(WheelRecords, EveryWheelAtOrUnderItsPublishedRecord) {
  const std::vector<Record> records = Records();
  ASSERT_GE(records.size(), 60u) << NUMBRADO_WHEEL_RECORDS;
  for (const Record& record : records) {
    const WheelRequest& r = record.request;
    SCOPED_TRACE(Name(r) + ": " + record.source);
    ASSERT_EQ(WhyWheelRefused(r), "");
    const Wheel wheel = Build(r);
    ExpectSound(r, wheel.tickets);
    if (const auto bound = WheelLowerBound(r)) {
      EXPECT_GE(wheel.tickets.size(), *bound);
    }
    if (StillOpen(r)) {
      EXPECT_GT(wheel.tickets.size(), record.size) << "reached at last: take it off the open list";
    } else {
      EXPECT_LE(wheel.tickets.size(), record.size);
    }
  }
}

TEST(WheelSearch, TheSameWheelOnOneThreadOrMany) {
  // Each of these goes through the seeded searches: a top-level one, and
  // the searches of two groups of numbers; the second through the greedy.
  for (const WheelRequest& r : {WheelRequest{8, 4, 3, 3}, WheelRequest{28, 6, 2, 3}}) {
    SCOPED_TRACE(Name(r));
    const Wheel one = Build(r, 1);
    ExpectSound(r, one.tickets);
    const Wheel many = Build(r, 3);
    EXPECT_EQ(many.tickets, one.tickets);
    // The greedy shares its tickets out by ranges: the same cover.
    EXPECT_EQ(many.greedyTickets, one.greedyTickets);
  }
}

TEST(WheelSearch, NeverLargerForFewerNumbers) {
  // Families where constructions, groups and searches all take turns.
  struct Family {
    std::uint32_t picks, guarantee, ifDrawn, from, to;
  };
  // The later ones broke it once: a search (of a part, or of the whole)
  // finding for v + 1 numbers what it missed for v.
  for (const Family& f : {Family{3, 2, 2, 7, 20}, Family{6, 2, 3, 26, 30}, Family{6, 2, 6, 8, 12}, Family{4, 3, 3, 13, 16},
                          Family{7, 6, 6, 12, 13}, Family{6, 2, 4, 35, 36}, Family{6, 2, 5, 49, 50},
                          Family{6, 3, 4, 23, 28}, Family{6, 3, 6, 33, 34}, Family{6, 3, 6, 40, 42}, Family{6, 3, 6, 46, 48}}) {
    std::uint64_t previous = 0;
    for (std::uint32_t v = f.from; v <= f.to; ++v) {
      const WheelRequest r{v, f.picks, f.guarantee, f.ifDrawn};
      SCOPED_TRACE(Name(r));
      const std::uint64_t size = Build(r).tickets.size();
      EXPECT_GE(size, previous);
      previous = size;
    }
  }
}

TEST(WheelSearch, TheGroupsWheelsAndTheWholeGame) {
  // 2 if 6 of 19: three tickets and one number left over hold two of any six.
  const Wheel groups = Build({19, 6, 2, 6});
  EXPECT_EQ(groups.tickets.size(), 3u);
  ExpectSound({19, 6, 2, 6}, groups.tickets);
  // 3 if 6 of all 49 numbers: built, and proven over every draw.
  const WheelRequest game{49, 6, 3, 6};
  ASSERT_EQ(WhyWheelRefused(game), "");
  const Wheel whole = Build(game);
  ExpectSound(game, whole.tickets);
  // No more than the 77 blocks of S(3,6,22) beside the stored 3 if 4 of the
  // other 27: a draw has 3 of the 22 or 4 of the 27.
  std::size_t rest = 0;
  for (const StoredWheel& w : StoredWheels()) {
    if (w.v == 27 && w.k == 6 && w.t == 3 && w.m == 4) rest = w.tickets.size();
  }
  ASSERT_GT(rest, 0u);
  EXPECT_LE(whole.tickets.size(), 77 + rest);
}

}  // namespace
}  // namespace numbrado::cli
