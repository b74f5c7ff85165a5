// Batch text, busy mode, abort, and the refusals that keep a batch from
// hanging or exhausting memory.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <string>
#include <vector>

#include "TicketBatch.h"

namespace numbrado {
namespace {

using Outcome = TicketBatchResult::Outcome;

// Tabs and CR LF written out, so the expected texts read like the output.
std::string T(std::string s) {
  std::string out;
  for (char c : s) {
    if (c == '>') out += '\t';
    else if (c == '|') out += "\r\n";
    else out += c;
  }
  return out;
}

class TicketBatch : public testing::Test {
 protected:
  void SetUp() override { ProcessShuffleTable() = {}; }
  TicketBatchResult Draw(std::uint32_t seed, GeneratorKind kind, std::uint32_t k, std::uint32_t n,
                         std::uint32_t tickets, YieldHook hook = {}) {
    set.Reseed(seed);
    return GenerateTickets(set, k, n, tickets, kind, hook);
  }
  GeneratorSet set;
};

struct TextRow {
  std::uint32_t seed;
  GeneratorKind kind;
  std::uint32_t picks, pool, tickets;
  const char* text;  // '>' is a tab, '|' is CR LF
};

TEST_F(TicketBatch, KnownTexts) {
  const TextRow rows[] = {
      {1, GeneratorKind::Standard, 6, 49, 1, "1>10>24>28>29>40>|"},
      {1, GeneratorKind::Minimal, 6, 49, 1, "7>8>11>12>30>43>|"},
      {1, GeneratorKind::Recommended, 6, 49, 1, "5>19>21>26>38>46>|"},
      {987654321, GeneratorKind::Standard, 6, 49, 1, "10>12>22>25>34>44>|"},
      {987654321, GeneratorKind::Minimal, 6, 49, 1, "1>8>28>42>47>49>|"},
      {987654321, GeneratorKind::Recommended, 6, 49, 1, "14>17>18>34>39>43>|"},
      {1, GeneratorKind::Standard, 6, 49, 3,
       "1>10>24>28>29>40>|9>18>37>41>43>44>|1>5>15>18>26>35>|"},
      {1, GeneratorKind::Minimal, 6, 49, 2, "7>8>11>12>30>43>|16>20>22>27>35>48>|"},
      {1, GeneratorKind::Standard, 3, 3, 2, "1>2>3>|1>2>3>|"},
      {1, GeneratorKind::Recommended, 3, 4294967295u, 1, "394986198>1786703632>3248758298>|"},
      {1, GeneratorKind::Standard, 0, 0, 3, "|||"},
      {1, GeneratorKind::Standard, 6, 49, 0, ""},
      {1, GeneratorKind::None, 1, 49, 2, "1>|1>|"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    const auto result = Draw(row.seed, row.kind, row.picks, row.pool, row.tickets);
    ASSERT_EQ(Outcome::Completed, result.outcome) << result.reason;
    EXPECT_EQ(T(row.text), result.Text());
    // The starts noted while drawing are the ones the text itself gives.
    EXPECT_EQ(LineStartsOf(result.Text()), result.batch->LineStarts());
  }
}

struct BusyRow {
  std::uint32_t tickets;
  int hookCalls;
  std::size_t characters;
};

TEST_F(TicketBatch, HookRunsAfterEveryDrawOnlyAbove250Tickets) {
  const BusyRow rows[] = {{250, 0, 0}, {251, 1586, 4732}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.tickets);
    int calls = 0;
    const auto result = Draw(1, GeneratorKind::Standard, 6, 49, row.tickets, [&] {
      ++calls;
      return false;
    });
    ASSERT_EQ(Outcome::Completed, result.outcome);
    EXPECT_EQ(row.hookCalls, calls);
    if (row.characters) {
      EXPECT_EQ(row.characters, result.Text().size());
    }
  }
  // Picks of 0: nothing is drawn, so the hook never runs even when busy.
  int calls = 0;
  const auto empty = Draw(1, GeneratorKind::Standard, 0, 5, 300, [&] { return ++calls, false; });
  EXPECT_EQ(0, calls);
  EXPECT_EQ(600u, empty.Text().size());
}

TEST_F(TicketBatch, HookStopsTheBatchAtOnce) {
  int calls = 0;
  const auto result = Draw(1, GeneratorKind::Standard, 6, 49, 300, [&] { return ++calls == 3; });
  EXPECT_EQ(Outcome::Aborted, result.outcome);
  EXPECT_TRUE(result.Text().empty());
  EXPECT_EQ(3, calls);  // draws 1, 28, 10
  EXPECT_EQ(40u, set.DrawNumber(GeneratorKind::Standard, 49));
}

TEST_F(TicketBatch, StreamingDrawerGivesTheBatchText) {
  for (auto kind : {GeneratorKind::Standard, GeneratorKind::Minimal, GeneratorKind::Recommended}) {
    for (std::uint32_t picks : {6u, 64u, 65u, 500u}) {
      SCOPED_TRACE(testing::Message() << static_cast<int>(kind) << " picks " << picks);
      const auto batch = Draw(77, kind, picks, 1000, 20);
      ProcessShuffleTable() = {};
      set.Reseed(77);
      TicketDrawer drawer(picks, 1000, kind);
      std::string text;
      for (int t = 0; t < 20; ++t) {
        ASSERT_TRUE(drawer.Draw(set, nullptr));
        drawer.AppendLine(text);
      }
      EXPECT_EQ(batch.Text(), text);
      ProcessShuffleTable() = {};
    }
  }
}

// Each shape of ticket keeps its numbers its own way (a word of bits, a
// sorted array, a bit per pool number, a hash set); all must give the
// ticket a plain set gives from the same draws.
TEST_F(TicketBatch, EveryRepresentationGivesThePlainSetsTicket) {
  struct Shape {
    std::uint32_t picks, pool;
  };
  const Shape shapes[] = {{6, 49},     {6, 1000},   {20, 80},      {65, 100000},
                          {500, 1000}, {5000, 100000}, {5000, 10000000}, {4096, 4096}};
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(testing::Message() << shape.picks << " of " << shape.pool);
    GeneratorSet drawn, reference;
    drawn.Reseed(2024);
    TicketDrawer drawer(shape.picks, shape.pool, GeneratorKind::Minimal);
    for (int t = 0; t < 3; ++t) {
      ASSERT_TRUE(drawer.Draw(drawn, nullptr));
      if (t == 0) reference.Reseed(2024);
      std::set<std::uint32_t> plain;
      while (plain.size() < shape.picks)
        plain.insert(reference.DrawNumber(GeneratorKind::Minimal, shape.pool));
      EXPECT_EQ(drawer.Numbers(), std::vector<std::uint32_t>(plain.begin(), plain.end()));
    }
  }
}

TEST_F(TicketBatch, LargeTicketHoldsEveryNumberOnce) {
  const auto result = Draw(3, GeneratorKind::Minimal, 5000, 5000, 1);
  ASSERT_EQ(Outcome::Completed, result.outcome);
  std::string expected;
  for (std::uint32_t v = 1; v <= 5000; ++v) expected += std::to_string(v) + "\t";
  EXPECT_EQ(expected + "\r\n", result.Text());
}

struct RefusalRow {
  const char* why;
  std::vector<std::uint32_t> seeds;
  GeneratorKind kind;
  std::uint32_t picks, pool, tickets;
  bool refused;
};

TEST_F(TicketBatch, RefusesOnlyBatchesThatCanNeverComplete) {
  const RefusalRow rows[] = {
      {"Standard reaches 32768 numbers", {1}, GeneratorKind::Standard, 32769, 50000, 1, true},
      {"Standard can fill 32768 of them", {1}, GeneratorKind::Standard, 32768, 40000, 1, false},
      {"no generator, 2 picks", {1}, GeneratorKind::None, 2, 49, 1, true},
      {"no generator, 1 pick", {1}, GeneratorKind::None, 1, 49, 300, false},
      {"Minimal stuck at zero", {123459876}, GeneratorKind::Minimal, 2, 49, 1, true},
      {"Minimal stuck, busy too", {2024023771}, GeneratorKind::Minimal, 6, 49, 300, true},
      {"Recommended table all zero", {2147483647}, GeneratorKind::Recommended, 2, 49, 1, true},
      // The draining table still gives 9, 34, 45, 45, 1, 41 before only 1s.
      {"drains: first ticket fits", {5, 2147483649u}, GeneratorKind::Recommended, 5, 49, 1, false},
      {"drains: second ticket cannot", {5, 2147483649u}, GeneratorKind::Recommended, 5, 49, 2, true},
      {"drains: too many picks", {5, 2147483649u}, GeneratorKind::Recommended, 7, 49, 1, true},
      {"cap leaves the top out", {1}, GeneratorKind::Recommended, 8388609, 8388609, 1, true},
      {"zero tickets never refused", {2147483647}, GeneratorKind::Recommended, 6, 49, 0, false},
      {"zero picks never refused", {1}, GeneratorKind::None, 0, 49, 5, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    ProcessShuffleTable() = {};
    for (auto seed : row.seeds) set.Reseed(seed);
    const auto why = WhyBatchCannotComplete(set, row.picks, row.pool, row.tickets, row.kind);
    EXPECT_EQ(row.refused, !why.empty()) << why;
    if (row.refused) {
      const auto result = GenerateTickets(set, row.picks, row.pool, row.tickets, row.kind, {});
      EXPECT_EQ(Outcome::Refused, result.outcome);
      EXPECT_EQ(why, result.reason);
      EXPECT_TRUE(result.Text().empty());
    }
  }
}

TEST_F(TicketBatch, RefusalDrawsNothing) {
  set.Reseed(1);
  const auto result = GenerateTickets(set, 32769, 50000, 1, GeneratorKind::Standard, {});
  ASSERT_EQ(Outcome::Refused, result.outcome);
  EXPECT_EQ(41, StandardRandom::Next());  // the sequence is untouched
}

TEST_F(TicketBatch, ReachOfMinimalAndRecommendedInLargePools) {
  // The largest number each can give is the one its largest deviate gives.
  set.Reseed(1);
  EXPECT_TRUE(WhyBatchCannotComplete(set, 8388608, 8388609, 1, GeneratorKind::Recommended).empty());
  EXPECT_TRUE(WhyBatchCannotComplete(set, 8388609, 8388609, 1, GeneratorKind::Minimal).empty());
}

TEST_F(TicketBatch, MemoryBound) {
  const struct {
    std::uint32_t picks, pool;
    std::uint64_t length;
  } lines[] = {
      {6, 49, 20},        // 44..49: 12 digits, 6 tabs, CR LF
      {0, 0, 2},          // an empty ticket is CR LF alone
      {3, 10, 9},         // 8, 9, 10
      {4294967295u, 4294967295u, 46133529146ull},  // every number, worked out separately
  };
  for (const auto& row : lines) EXPECT_EQ(row.length, LongestTicketLine(row.picks, row.pool)) << row.picks;

  set.Reseed(1);
  const auto huge = GenerateTickets(set, 3000000000u, 4000000000u, 1, GeneratorKind::Minimal, {});
  EXPECT_EQ(Outcome::Refused, huge.outcome);
  EXPECT_NE(std::string::npos, huge.reason.find("256 MiB")) << huge.reason;

  const auto many = GenerateTickets(set, 6, 49, 4000000000u, GeneratorKind::Standard, {});
  EXPECT_EQ(Outcome::Refused, many.outcome);
  EXPECT_NE(std::string::npos, many.reason.find("256 MiB")) << many.reason;
  EXPECT_EQ(41, StandardRandom::Next());  // nothing drawn
}

}  // namespace
}  // namespace numbrado

namespace numbrado {
namespace {

// Mean draws to fill a ticket, against exact sums of reach / (reach - i)
// worked out with Python's fractions (the last row in doubles).
TEST(ExpectedDraws, MatchesTheExactSums) {
  struct Row {
    std::uint32_t picks, reach;
    double draws;
  };
  const Row rows[] = {
      {0, 49, 0.0},
      {1, 1, 1.0},
      {2, 2, 3.0},
      {6, 49, 6.3311291686522955},
      {49, 49, 219.48106157814183},
      {4096, 4096, 36434.345561974056},     // the longest sum done term by term
      {4097, 10000, 5270.896956001298},     // the first from the series
      {5000, 5000, 45472.54426492219},
      {100000, 100000, 1209014.6129863427},
      {1000000, 1000000, 14392726.72286499},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(row.picks) + " of " + std::to_string(row.reach));
    EXPECT_NEAR(ExpectedDrawsPerTicket(row.picks, row.reach), row.draws, row.draws * 1e-9);
  }
  EXPECT_EQ(ExpectedDrawsPerTicket(3, 2), HUGE_VAL);  // never completes
}

// How many numbers each generator can give: the Standard generator's 15 bits,
// and the top of large pools out of Recommended's reach (the largest number it
// gives for 8388609 is 8388608).
TEST(ReachableNumbers, PerGenerator) {
  struct Row {
    GeneratorKind kind;
    std::uint32_t pool, reach;
  };
  const Row rows[] = {
      {GeneratorKind::Standard, 49, 49},
      {GeneratorKind::Standard, 32768, 32768},
      {GeneratorKind::Standard, 4294967295u, 32768},
      {GeneratorKind::Recommended, 8388608, 8388608},
      {GeneratorKind::Recommended, 8388609, 8388608},
      {GeneratorKind::Minimal, 49, 49},
      {GeneratorKind::Minimal, 4294967295u, 4294967295u},  // beyond the exact limit: all
      {GeneratorKind::None, 49, 1},
      {GeneratorKind::None, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(std::to_string(static_cast<int>(row.kind)) + " pool " + std::to_string(row.pool));
    EXPECT_EQ(ReachableNumbers(row.kind, row.pool), row.reach);
  }
}

}  // namespace
}  // namespace numbrado
