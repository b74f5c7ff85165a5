// The page's first tickets from a small module that comes inside the page
// itself (first.js): on a phone the page's full module is one more request
// and two more round trips away, and the first tickets need not wait for it.
// It draws only the start of a page opened without a link, by the picker's
// start rules and with the engine's own drawer; the full module then starts
// again from the same seed, draws the same batch and takes over. Anything
// unusual (a busy batch, a generator that would never finish) is left to
// the full module, which says why.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "Catalogue.h"
#include "Generators.h"
#include "ListOrder.h"
#include "LocalStorageProfile.h"
#include "NumberField.h"
#include "Odds.h"
#include "PickerController.h"
#include "TicketBatch.h"

namespace {

// Far more draws than a start batch ever needs: a generator still short
// after them is stuck, which the full module explains.
constexpr std::uint32_t kMostDraws = 1u << 20;

// Memory as the one start takes it, never given back: the module runs once,
// and an allocator of its own would be most of its size.
alignas(16) unsigned char heap[1 << 18];
std::size_t used = 0;

std::string text;

}  // namespace

void* operator new(std::size_t size) {
  used = (used + 15) & ~std::size_t{15};
  // Out of room: a trap, and the page leaves the start to the full module.
  if (size > sizeof heap - used) __builtin_trap();
  void* block = heap + used;
  used += size;
  return block;
}
void operator delete(void*) noexcept {}
void operator delete(void*, std::size_t) noexcept {}

// The C library's copy is unrolled for long copies; this module copies a
// few kilobytes at most, and its size counts more.
extern "C" __attribute__((no_builtin("memcpy"))) void* memcpy(void* to, const void* from,
                                                              std::size_t size) {
  auto* out = static_cast<unsigned char*>(to);
  const auto* in = static_cast<const unsigned char*>(from);
  while (size-- != 0) *out++ = *in++;
  return to;
}

extern "C" {

// The stored lottery, algorithm and ticket count, as the page writes them
// in before the start (empty: none stored).
__attribute__((used)) char first_stored[3][16];

// The picker's start with `seed`, one line each: "17 3", the lottery
// labels and the algorithm names in list order, the selected lottery's and
// algorithm's positions, picks, pool, tickets, seed and odds; then the
// tickets, as the output shows them. Null when the full module must draw it.
__attribute__((used)) const char* first_batch(std::uint32_t seed) {
  using namespace numbrado;
  const auto stored = [](int i, std::uint32_t otherwise) {
    return web::ParseStoredInt(first_stored[i]).value_or(otherwise);
  };
  const LotteryCatalogue catalogue = BuildCatalogue();
  // Each label put into the list as the page's list takes it (a sort would
  // be more code than this module can carry).
  constexpr std::size_t kMostRows = 32;
  std::size_t order[kMostRows];
  const std::size_t rows = catalogue.size() < kMostRows ? catalogue.size() : kMostRows;
  for (std::size_t i = 0; i < rows; ++i) {
    const std::size_t at = SortedPosition(
        i, catalogue[i].label, [&](std::size_t j) -> std::string_view { return catalogue[order[j]].label; });
    for (std::size_t j = i; j > at; --j) order[j] = order[j - 1];
    order[at] = i;
  }
  // The three names likewise; the picker keeps the position each one got.
  const std::string_view names[] = {kMinimalName, kRecommendedName, kStandardName};
  const GeneratorKind kinds[] = {GeneratorKind::Minimal, GeneratorKind::Recommended,
                                 GeneratorKind::Standard};
  std::string_view listed[3];
  std::uint32_t positions[3];
  for (std::size_t i = 0; i < 3; ++i) {
    const std::size_t at = SortedPosition(i, names[i], [&](std::size_t j) { return listed[j]; });
    for (std::size_t j = i; j > at; --j) listed[j] = listed[j - 1];
    listed[at] = names[i];
    positions[i] = static_cast<std::uint32_t>(at);
  }

  // The stored values as PickerController::OnInitDialog takes them.
  const std::uint32_t last = static_cast<std::uint32_t>(rows - 1);
  std::uint32_t lottery = stored(0, 0);
  if (lottery > last) lottery = last;
  const std::uint32_t algorithm = stored(1, positions[1]);
  std::size_t chosen = 1;
  for (std::size_t i = 0; i < 3; ++i)
    if (algorithm == positions[i]) chosen = i;
  const std::uint32_t tickets = stored(2, 1);
  if (tickets == 0 || IsBusyBatch(tickets)) return nullptr;

  const LotteryEntry& entry = catalogue[order[lottery]];
  GeneratorSet generators;
  generators.Reseed(seed);
  TicketDrawer drawer(entry.picks, entry.pool, kinds[chosen]);
  std::uint32_t draws = 0;
  const YieldHook stuck = [&draws] { return ++draws > kMostDraws; };
  std::string batch;
  for (std::uint32_t t = 0; t < tickets; ++t) {
    if (!drawer.Draw(generators, &stuck)) return nullptr;
    drawer.AppendLine(batch);
  }

  text = FormatNumberField(static_cast<std::uint32_t>(rows)) + " 3\n";
  for (std::size_t i = 0; i < rows; ++i) (text += catalogue[order[i]].label) += '\n';
  for (std::string_view name : listed) (text += name) += '\n';
  for (std::uint32_t value : {lottery, positions[chosen], entry.picks, entry.pool, tickets, seed})
    (text += FormatNumberField(value)) += '\n';
  (text += FormatOdds(entry.picks, entry.pool)) += '\n';
  text += batch;
  return text.c_str();
}

}  // extern "C"
