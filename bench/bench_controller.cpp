// What busy mode costs: the same 10000 tickets drawn through the controller
// as one busy batch (the hook runs after every draw and asks the view whether
// anything waits every 16th) and as forty quiet batches of 250 (no hook).
// items_per_second is tickets per second; busy / quiet time is the overhead.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "MemoryProfileStore.h"
#include "PickerController.h"
#include "RecordingPickerView.h"

namespace numbrado {
namespace {

constexpr std::uint32_t kTickets = 10000;
constexpr std::uint32_t kQuietTickets = 250;

// Like the desktop views, which cannot see their queue cheaply: says yes
// when a few milliseconds have passed since it last did.
class ClockedView : public RecordingPickerView {
 public:
  bool HasPendingMessages() override {
    ++pendingChecks;
    const auto now = std::chrono::steady_clock::now();
    if (now - last_ < std::chrono::milliseconds(8)) return false;
    last_ = now;
    return true;
  }

 private:
  std::chrono::steady_clock::time_point last_{};
};

template <typename View = RecordingPickerView>
struct Picker {
  MemoryProfileStore profile;
  View view;
  PickerController controller{view, profile, [] { return 1234567890u; }};

  Picker() {
    controller.OnInitDialog();
    view.Type(PickerField::Picks, "6");
    view.Type(PickerField::Pool, "49");
  }
  void Draw(std::uint32_t tickets) {
    view.Type(PickerField::Tickets, std::to_string(tickets));
    view.calls.clear();
    controller.OnDoItNow();
    benchmark::DoNotOptimize(controller.Fields().output->Bytes().data());
  }
};

void BM_QuietBatches(benchmark::State& state) {
  Picker<> picker;
  for (auto _ : state) {
    for (std::uint32_t done = 0; done < kTickets; done += kQuietTickets) picker.Draw(kQuietTickets);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTickets);
}
BENCHMARK(BM_QuietBatches)->Unit(benchmark::kMillisecond);

// Nothing waiting: the view's cheap check says so.
void BM_BusyBatch(benchmark::State& state) {
  Picker<> picker;
  for (auto _ : state) picker.Draw(kTickets);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTickets);
  state.counters["checks_per_ticket"] =
      static_cast<double>(picker.view.pendingChecks) /
      static_cast<double>(static_cast<std::uint64_t>(state.iterations()) * kTickets);
}
BENCHMARK(BM_BusyBatch)->Unit(benchmark::kMillisecond);

// For comparison: a view that always has something waiting (an empty pump).
void BM_BusyBatchAlwaysPumping(benchmark::State& state) {
  Picker<> picker;
  picker.view.onPump = [] {};
  for (auto _ : state) picker.Draw(kTickets);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTickets);
}
BENCHMARK(BM_BusyBatchAlwaysPumping)->Unit(benchmark::kMillisecond);

// A view that reads the clock each time it is asked.
void BM_BusyBatchClockedView(benchmark::State& state) {
  Picker<ClockedView> picker;
  for (auto _ : state) picker.Draw(kTickets);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kTickets);
}
BENCHMARK(BM_BusyBatchClockedView)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace numbrado

BENCHMARK_MAIN();
