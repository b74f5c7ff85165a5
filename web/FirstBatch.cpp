// The page's first tickets from a small module that comes inside the page
// itself (first.js): on a phone the page's full module is one more request
// and two more round trips away, and the first tickets need not wait for it.
// It draws only the start of a page opened without a link, with the picker
// controller's start rules (StartLottery and the others) and the engine's
// drawer; the full module then starts again from the same seed, draws
// the same batch and takes over. Anything unusual (a busy batch, a generator
// that would never finish) is left to the full module, which says why.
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
#include "PickerStart.h"
#include "TicketBatch.h"

// The stored text under `key` into `out` (at most `capacity` bytes, no
// terminator): its length, which may be more than `capacity`, or -1 when
// nothing is stored. first.js gives it.
__attribute__((import_module("env"), import_name("stored"))) int js_stored(const char* key, char* out,
                                                                            int capacity);

namespace {

// Far more draws than a start batch ever needs.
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

namespace numbrado::web {
namespace {

// The stored values, read as LocalStorageProfile reads them.
class StoredProfile final : public ProfileStore {
 public:
  std::uint32_t GetInt(const std::string& section, const std::string& entry,
                       std::uint32_t defaultValue) override {
    char text[32];
    const int size = js_stored(StorageKey(section, entry).c_str(), text, sizeof text);
    if (size < 0) return defaultValue;
    // Longer than any value the picker writes: the full module reads it.
    if (size > static_cast<int>(sizeof text)) __builtin_trap();
    return ParseStoredInt({text, static_cast<std::size_t>(size)}).value_or(defaultValue);
  }
  bool WriteInt(const std::string&, const std::string&, std::int32_t) override { return false; }
};

}  // namespace
}  // namespace numbrado::web

extern "C" {

// The picker's start with `seed`, one line each: "17 3", the lottery
// labels and the algorithm names in list order, the selected lottery's and
// algorithm's positions, picks, pool, tickets, seed and odds; then the
// tickets, as the output shows them. Null when the full module must draw it.
__attribute__((used)) const char* first_batch(std::uint32_t seed) {
  using namespace numbrado;
  const LotteryCatalogue catalogue = BuildCatalogue();
  // Each item put into its list as the page's view puts it, sorted: the
  // order CatalogueListOrder gives, whose std::stable_sort would cost the
  // page 1.7 KB more than its first round trip holds.
  constexpr std::size_t kMostRows = 32;
  std::size_t order[kMostRows];
  const std::size_t rows = catalogue.size() < kMostRows ? catalogue.size() : kMostRows;
  for (std::size_t i = 0; i < rows; ++i) {
    const std::size_t at = SortedPosition(
        i, catalogue[i].label, [&](std::size_t j) -> std::string_view { return catalogue[order[j]].label; });
    for (std::size_t j = i; j > at; --j) order[j] = order[j - 1];
    order[at] = i;
  }
  std::string_view listed[3];
  std::size_t names = 0;
  const auto add = [&](std::string_view name) {
    const std::size_t at = SortedPosition(names, name, [&](std::size_t j) { return listed[j]; });
    for (std::size_t j = names; j > at; --j) listed[j] = listed[j - 1];
    listed[at] = name;
    ++names;
    return static_cast<std::int32_t>(at);
  };
  AlgorithmPositions positions;
  positions.minimal = add(kMinimalName);
  positions.recommended = add(kRecommendedName);
  positions.standard = add(kStandardName);

  web::StoredProfile profile;
  const std::int32_t lottery = StartLottery(profile, rows);
  const std::int32_t algorithm = StartAlgorithm(profile, positions);
  const std::uint32_t tickets = StartTickets(profile);
  if (tickets == 0 || IsBusyBatch(tickets)) return nullptr;

  const LotteryEntry& entry = catalogue[order[lottery]];
  GeneratorSet generators;
  generators.Reseed(seed);
  // The engine's drawer, as GenerateTickets draws a batch this small. Its
  // refusals are the full module's to explain: a generator still short of a
  // ticket after far more draws than a start batch needs is left to it.
  TicketDrawer drawer(entry.picks, entry.pool, positions.KindAt(algorithm));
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
  for (std::uint32_t value : {static_cast<std::uint32_t>(lottery), static_cast<std::uint32_t>(algorithm),
                              entry.picks, entry.pool, tickets, seed})
    (text += FormatNumberField(value)) += '\n';
  (text += FormatOdds(entry.picks, entry.pool)) += '\n';
  text += batch;
  return text.c_str();
}

}  // extern "C"
