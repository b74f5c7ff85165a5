// The output area with the biggest texts the picker makes: a million tickets
// of 6 of 49 (20 MB in a million lines) and one ticket of 9,999,999 of
// 10,000,000 (79 MB in one line). Times: SetWindowTextA, then painting the
// first screen, then Ctrl+End and painting the last one. Counters: rss_MB is
// the process's resident size after the case (the bench's own copy of the
// text included), peak_rss_MB its peak so far, drawing the batch included
// (run one case at a time with --benchmark_filter to read it per text).
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <map>

#include "Accessibility.h"
#include "DialogHost.h"
#include "Generators.h"
#include "OutputArea.h"
#include "TicketBatch.h"
#include "Wnd.h"

namespace {

using numbrado::qt::OutputArea;

QApplication& App() {
  static int argc = 1;
  static char name[] = "bench_output_area";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *app;
}

// The picker's output area at its template size, in the dialogs' font.
OutputArea& Area() {
  App();
  static OutputArea* area = [] {
    numbrado::qt::InstallAccessibleInterfaces();  // as the dialog that holds the area does
    auto* made = new OutputArea;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(11);
    made->setFont(font);
    made->SetTabStop(numbrado::qt::DialogUnitsToPixelsX(32));
    made->resize(458, 57);
    made->show();
    return made;
  }();
  return *area;
}

const std::string& Batch(std::uint32_t picks, std::uint32_t pool, std::uint32_t tickets) {
  static std::map<std::uint32_t, std::string> made;
  auto [it, fresh] = made.try_emplace(pool);
  if (fresh) {
    numbrado::GeneratorSet generators;
    generators.Reseed(1);
    it->second = numbrado::GenerateTickets(generators, picks, pool, tickets,
                                           numbrado::GeneratorKind::Recommended, [] { return false; })
                     .Text();
  }
  return it->second;
}

const std::string& TextFor(std::int64_t which) {
  return which == 0 ? Batch(6, 49, 1'000'000) : Batch(9'999'999, 10'000'000, 1);
}

double RssMegabytes() {
  long pages = 0;
  long resident = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(statm);
  }
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakRssMegabytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

void Paint(OutputArea& area) {
  static QImage image(area.size(), QImage::Format_ARGB32_Premultiplied);
  area.render(&image);
}

void SetCounters(benchmark::State& state, std::int64_t which) {
  state.counters["text_MB"] = static_cast<double>(TextFor(which).size()) / (1024.0 * 1024.0);
  state.counters["rss_MB"] = RssMegabytes();
  state.counters["peak_rss_MB"] = PeakRssMegabytes();
}

void BM_SetWindowText(benchmark::State& state) {
  const std::string& text = TextFor(state.range(0));
  OutputArea& area = Area();
  for (auto _ : state) {
    CWnd(&area).SetWindowTextA(text);
    benchmark::DoNotOptimize(area.Text().data());
  }
  SetCounters(state, state.range(0));
}

void BM_PaintFirstScreen(benchmark::State& state) {
  OutputArea& area = Area();
  CWnd(&area).SetWindowTextA(TextFor(state.range(0)));
  for (auto _ : state) Paint(area);
  SetCounters(state, state.range(0));
}

void BM_EndThenPaintLastScreen(benchmark::State& state) {
  OutputArea& area = Area();
  for (auto _ : state) {
    state.PauseTiming();
    CWnd(&area).SetWindowTextA(TextFor(state.range(0)));  // fresh: no row cached
    state.ResumeTiming();
    QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
    QApplication::sendEvent(&area, &end);
    Paint(area);
  }
  SetCounters(state, state.range(0));
}

// 0: a million tickets of 6 of 49; 1: one ticket of 9,999,999 of 10,000,000.
BENCHMARK(BM_SetWindowText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PaintFirstScreen)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
// A few rounds: each sets the text afresh, untimed, so that no row is cached.
BENCHMARK(BM_EndThenPaintLastScreen)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
