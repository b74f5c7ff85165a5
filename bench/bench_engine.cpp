// The picking engine's hot paths: one draw per generator, whole batches of
// 6-of-49 tickets (quiet, and busy with a hook that never stops), a ticket of
// a million numbers, and the odds text. items_per_second counts draws,
// tickets or numbers as each benchmark says.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>
#include <algorithm>

#include "Generators.h"
#include "Odds.h"
#include "TicketBatch.h"

namespace numbrado {
namespace {

constexpr GeneratorKind kKinds[] = {GeneratorKind::Standard, GeneratorKind::Minimal,
                                    GeneratorKind::Recommended, GeneratorKind::None};
constexpr const char* kKindNames[] = {"standard", "minimal", "recommended", "none"};

// Items: draws.
void BM_DrawNumber(benchmark::State& state) {
  const GeneratorKind kind = kKinds[state.range(0)];
  GeneratorSet generators;
  generators.Reseed(1);
  for (auto _ : state) {
    benchmark::DoNotOptimize(generators.DrawNumber(kind, 49));
  }
  state.SetItemsProcessed(state.iterations());
  state.SetLabel(kKindNames[state.range(0)]);
}
BENCHMARK(BM_DrawNumber)->DenseRange(0, 3);

// Items: tickets. Arguments: generator, tickets, busy (a hook after every draw).
void BM_GenerateTickets6of49(benchmark::State& state) {
  const GeneratorKind kind = kKinds[state.range(0)];
  const auto tickets = static_cast<std::uint32_t>(state.range(1));
  const bool busy = state.range(2) != 0;
  const YieldHook hook = busy ? YieldHook([] { return false; }) : YieldHook();
  GeneratorSet generators;
  generators.Reseed(1);
  for (auto _ : state) {
    TicketBatchResult result = GenerateTickets(generators, 6, 49, tickets, kind, hook);
    benchmark::DoNotOptimize(result.Text().data());
  }
  state.SetItemsProcessed(state.iterations() * tickets);
  state.SetLabel(std::string(kKindNames[state.range(0)]) + (busy ? " busy" : " quiet"));
}
BENCHMARK(BM_GenerateTickets6of49)
    ->Args({0, 250, 0})
    ->Args({2, 250, 0})
    ->Args({0, 100000, 0})
    ->Args({1, 100000, 0})
    ->Args({2, 100000, 0})
    ->Args({0, 100000, 1})
    ->Args({2, 100000, 1})
    ->Unit(benchmark::kMillisecond);

// What numbrado-cli does per ticket: draw, then append the line to a reused
// buffer. Items: tickets.
void BM_TicketDrawerStream6of49(benchmark::State& state) {
  GeneratorSet generators;
  generators.Reseed(1);
  TicketDrawer drawer(6, 49, GeneratorKind::Recommended);
  std::string buffer;
  buffer.reserve(1 << 16);
  for (auto _ : state) {
    drawer.Draw(generators, nullptr);
    drawer.AppendLine(buffer);
    if (buffer.size() > (1 << 15)) buffer.clear();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TicketDrawerStream6of49);

// One large ticket: the hashed duplicate check and the final sort.
// Items: numbers on the ticket. Arguments: picks, pool.
void BM_LargeTicket(benchmark::State& state) {
  const auto picks = static_cast<std::uint32_t>(state.range(0));
  const auto pool = static_cast<std::uint32_t>(state.range(1));
  GeneratorSet generators;
  generators.Reseed(1);
  for (auto _ : state) {
    TicketBatchResult result = GenerateTickets(generators, picks, pool, 1, GeneratorKind::Recommended, {});
    benchmark::DoNotOptimize(result.Text().data());
  }
  state.SetItemsProcessed(state.iterations() * picks);
}
BENCHMARK(BM_LargeTicket)
    ->Args({1000, 1000})
    ->Args({1000000, 4000000})
    ->Args({1000000, 1000000})
    ->Unit(benchmark::kMillisecond);

// One ticket of each shape, from 6 of 49 to the whole of 8,388,608, drawn by
// the engine and, side by side, by a plain loop that keeps one bit per pool
// number: the engine should be within 1.2x of it for every shape. Both give
// the numbers ascending. Items: numbers. Arguments: picks, pool.
void BM_TicketShapeEngine(benchmark::State& state) {
  const auto picks = static_cast<std::uint32_t>(state.range(0));
  const auto pool = static_cast<std::uint32_t>(state.range(1));
  GeneratorSet generators;
  generators.Reseed(1);
  TicketDrawer drawer(picks, pool, GeneratorKind::Recommended);
  for (auto _ : state) {
    drawer.Draw(generators, nullptr);
    benchmark::DoNotOptimize(drawer.Numbers().data());
  }
  state.SetItemsProcessed(state.iterations() * picks);
}

void BM_TicketShapePlainBitmap(benchmark::State& state) {
  const auto picks = static_cast<std::uint32_t>(state.range(0));
  const auto pool = static_cast<std::uint32_t>(state.range(1));
  GeneratorSet generators;
  generators.Reseed(1);
  std::vector<std::uint64_t> bits((std::size_t{pool} + 63) / 64);
  std::vector<std::uint32_t> numbers;
  for (auto _ : state) {
    std::fill(bits.begin(), bits.end(), 0);
    for (std::uint32_t held = 0; held < picks;) {
      const std::uint32_t v = generators.DrawNumber(GeneratorKind::Recommended, pool) - 1;
      if (!(bits[v / 64] >> (v % 64) & 1)) {
        bits[v / 64] |= std::uint64_t{1} << (v % 64);
        ++held;
      }
    }
    numbers.clear();
    for (std::uint32_t v = 0; v < pool; ++v)
      if (bits[v / 64] >> (v % 64) & 1) numbers.push_back(v + 1);
    benchmark::DoNotOptimize(numbers.data());
  }
  state.SetItemsProcessed(state.iterations() * picks);
}

#define NUMBRADO_TICKET_SHAPES(bm)                                                          \
  BENCHMARK(bm)                                                                            \
      ->Args({6, 49})                                                                      \
      ->Args({20, 80})                                                                     \
      ->Args({100, 1000})                                                                  \
      ->Args({100000, 1000000})                                                            \
      ->Args({1000000, 10000000})                                                          \
      ->Args({8388608, 8388608})                                                           \
      ->Unit(benchmark::kMicrosecond)
NUMBRADO_TICKET_SHAPES(BM_TicketShapeEngine);
NUMBRADO_TICKET_SHAPES(BM_TicketShapePlainBitmap);

// Arguments: picks, pool.
void BM_FormatOdds(benchmark::State& state) {
  const auto picks = static_cast<std::uint32_t>(state.range(0));
  const auto pool = static_cast<std::uint32_t>(state.range(1));
  for (auto _ : state) {
    std::string text = FormatOdds(picks, pool);
    benchmark::DoNotOptimize(text.data());
  }
}
BENCHMARK(BM_FormatOdds)->Args({6, 49})->Args({85, 170})->Args({6, 4294967295});

}  // namespace
}  // namespace numbrado

BENCHMARK_MAIN();
