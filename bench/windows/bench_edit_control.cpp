// What the Windows edit control costs for the picker's output (run it under
// Wine, or on Windows): a batch text set at once, against the same text fed
// piece by piece from the message loop as the program does. Per line for
// short tickets, per byte for long ones; the longest the loop is kept from
// its input meanwhile; the process's peak working set.
//
//   bench_edit_control [TICKETS PICKS POOL]...   (default: a set of shapes)
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "EditFeeder.h"
#include "Generators.h"
#include "TicketBatch.h"
#include "Wnd.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from) {
  return std::chrono::duration<double, std::milli>(Clock::now() - from).count();
}

struct Shape {
  std::uint32_t tickets, picks, pool;
};

// The output area as the picker makes it: its styles, size and font.
struct Output {
  HWND host, edit;
  HFONT font;
  Output() {
    host = CreateWindowExA(0, "STATIC", "Sortilex", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 480,
                           300, nullptr, nullptr, nullptr, nullptr);
    edit = CreateWindowExA(0, "EDIT", "",
                           WS_CHILD | WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_AUTOVSCROLL |
                               ES_READONLY | ES_WANTRETURN,
                           11, 141, 447, 90, host, nullptr, nullptr, nullptr);
    font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0,
                       "MS Sans Serif");
    SendMessageA(edit, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    SendMessageA(edit, EM_SETLIMITTEXT, 0, 0);
    Drain();
  }
  ~Output() {
    DestroyWindow(host);
    DeleteObject(font);
  }
  static void Drain() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  }
};

std::string Batch(const Shape& shape) {
  numbrado::GeneratorSet generators;
  generators.Reseed(1);
  return numbrado::GenerateTickets(generators, shape.picks, shape.pool, shape.tickets,
                                   numbrado::GeneratorKind::Recommended, nullptr)
      .Text();
}

double PeakMiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return static_cast<double>(counters.PeakWorkingSetSize) / (1 << 20);
}

void Measure(const Shape& shape, bool atOnce) {
  const std::string text = Batch(shape);
  Output output;
  const Clock::time_point start = Clock::now();
  double firstShown = 0, longestTurn = 0;
  if (atOnce) {
    SetWindowTextA(output.edit, text.c_str());
    firstShown = Ms(start);
    longestTurn = firstShown;
  } else {
    CWnd(output.edit).SetWindowTextA(text);
    firstShown = Ms(start);
    longestTurn = firstShown;
    // The program's modal loop, timing every message it hands out.
    while (numbrado::win32::FeedingText(output.edit)) {
      MSG msg;
      if (GetMessageA(&msg, nullptr, 0, 0) <= 0) break;
      const Clock::time_point turn = Clock::now();
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
      if (Ms(turn) > longestTurn) longestTurn = Ms(turn);
    }
  }
  const double total = Ms(start);
  const bool whole = GetWindowTextLengthA(output.edit) == static_cast<int>(text.size());
  std::printf("%8u x %7u of %10u  %-8s %9zu bytes  shown %8.1f ms  all in %9.1f ms"
              "  %7.2f us/line  %6.2f us/byte  loop kept %6.1f ms  peak %6.1f MiB%s\n",
              shape.tickets, shape.picks, shape.pool, atOnce ? "at once" : "fed", text.size(),
              firstShown, total, total * 1000 / shape.tickets, total * 1000 / static_cast<double>(text.size()),
              longestTurn, PeakMiB(), whole ? "" : "  (TEXT INCOMPLETE)");
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Shape> shapes;
  for (int i = 1; i + 2 < argc; i += 3)
    shapes.push_back({static_cast<std::uint32_t>(std::strtoul(argv[i], nullptr, 10)),
                      static_cast<std::uint32_t>(std::strtoul(argv[i + 1], nullptr, 10)),
                      static_cast<std::uint32_t>(std::strtoul(argv[i + 2], nullptr, 10))});
  if (shapes.empty())
    shapes = {{10000, 6, 49}, {100000, 6, 60}, {50, 400, 400}, {250, 400, 400}, {1, 20000, 20000}};
  for (const Shape& shape : shapes) {
    // A line set whole costs the square of its length: only lines of a few KB.
    if (numbrado::LongestTicketLine(shape.picks, shape.pool) <= 4096) Measure(shape, true);
    Measure(shape, false);
  }
  return 0;
}
