// Busy mode on the Qt desktop: what the pump after every drawn number costs.
// 0: the yield hook does nothing (the floor); 1: the program's hook (a clock
// look, and a full pump every few milliseconds); 2: a full pump after every
// draw, for comparison.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QWidget>

#include "Generators.h"
#include "PumpThrottle.h"
#include "TicketBatch.h"
#include "WinApp.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_busy_pump";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* made = new QApplication(argc, argv);
    auto* window = new QWidget;  // something to paint, as the picker would be
    window->resize(480, 210);
    window->show();
    return made;
  }();
  return *app;
}

void BM_BusyBatch(benchmark::State& state) {
  App();
  const auto mode = state.range(0);
  numbrado::PumpThrottle throttle(AfxBusyPumpPace(), &numbrado::PumpThrottle::SteadyClock);
  const numbrado::YieldHook hook = [mode, &throttle] {
    if (mode == 1 && throttle.Due() && AfxMessagesMayBeWaiting()) AfxPumpMessages();
    if (mode == 2) QCoreApplication::processEvents();
    return false;
  };
  for (auto _ : state) {
    numbrado::GeneratorSet generators;
    generators.Reseed(1);
    auto result = numbrado::GenerateTickets(generators, 6, 49, 20000,
                                            numbrado::GeneratorKind::Recommended, hook);
    benchmark::DoNotOptimize(result.Text());
  }
}
BENCHMARK(BM_BusyBatch)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
