// A remembered window rectangle brought back onto the screens, worked out
// without any window: the same table runs in the Linux and the Windows build.
#include <gtest/gtest.h>

#include <climits>
#include <ostream>
#include <vector>

#include "Screens.h"

std::ostream& operator<<(std::ostream& out, const CRect& r) {
  return out << '{' << r.left << ',' << r.top << ',' << r.right << ',' << r.bottom << '}';
}

namespace {

// A 1280 x 1024 screen with a 24-pixel task bar at its foot, and a taller
// 1920 x 1080 one to its right.
const std::vector<CRect> kTwoScreens = {{0, 0, 1280, 1000}, {1280, 0, 3200, 1080}};
// The picker's outer size at 96 DPI, roughly.
constexpr CSize kMinimum{490, 240};

struct Row {
  CRect saved;
  CRect expected;
};

void Check(const Row& row, const std::vector<CRect>& areas = kTwoScreens) {
  SCOPED_TRACE(::testing::Message() << "saved " << row.saved);
  EXPECT_EQ(VisibleWindowRect(row.saved, kMinimum, areas), row.expected);
}

TEST(VisibleWindowRect, KeepsEveryRectangleWhoseCaptionCanBeGrabbed) {
  const CRect kept[] = {
      {100, 100, 800, 500},
      {100, 100, 590, 340},       // exactly the least useful size
      {-8, -8, 1288, 1008},       // saved maximised: the frame lies off the screen
      {1100, 900, 1800, 1300},    // mostly off the first screen, 180 px of caption on it
      {-604, 50, 96, 450},        // off to the left but for 96 px of caption
      {3104, 50, 3804, 450},      // off to the right but for 96 px of caption
      {100, -16, 800, 384},       // half the caption strip above the screen
      {1200, 100, 1900, 500},     // across both screens
      {2000, 500, 2700, 900},     // on the second screen only
      {100, 100, 3000, 2000},     // larger than the screens, caption on them
  };
  for (const CRect& rect : kept) Check({rect, rect});
}

TEST(VisibleWindowRect, GivesTooSmallRectanglesTheLeastUsefulSize) {
  const Row rows[] = {
      {{100, 100, 101, 101}, {100, 100, 590, 340}},  // 1 x 1
      {{100, 100, 600, 120}, {100, 100, 590, 340}},  // 500 x 20: a caption with nothing below
      {{100, 100, 102, 500}, {100, 100, 590, 340}},  // 2 px wide
      {{100, 100, 489, 900}, {100, 100, 590, 340}},  // a pixel too narrow
      {{0, 0, 1, 1}, {0, 0, 490, 240}},
  };
  for (const Row& row : rows) Check(row);
}

TEST(VisibleWindowRect, CentresRectanglesWithoutAReachableCaptionOnTheNearestScreen) {
  // Centred on the first screen: {290, 300, 990, 700}; on the second: {1890, 340, 2590, 740}.
  const Row rows[] = {
      {{5000, 5000, 5700, 5400}, {1890, 340, 2590, 740}},  // nearer the second screen
      {{-30000, -30000, -29300, -29600}, {290, 300, 990, 700}},
      {{-30000, 500, -29300, 900}, {290, 300, 990, 700}},
      {{100, -17, 800, 383}, {290, 300, 990, 700}},   // caption above the screen
      {{100, 990, 800, 1390}, {290, 300, 990, 700}},  // 10 px of caption above the task bar
      {{-605, 100, 95, 500}, {290, 300, 990, 700}},   // 95 px of caption: too little to grab
      {{3105, 100, 3805, 500}, {1890, 340, 2590, 740}},
      // Too small and off the screens: both corrections.
      {{5000, 5000, 5001, 5001}, {1995, 420, 2485, 660}},
      // Larger than the screen it lands on: made to fit it.
      {{5000, 0, 9000, 3000}, {1280, 0, 3200, 1080}},
      {{INT_MIN, INT_MIN, INT_MAX, INT_MAX}, {1280, 0, 3200, 1080}},
  };
  for (const Row& row : rows) Check(row);
}

TEST(VisibleWindowRect, OnAScreenSmallerThanTheWindowTheCaptionStaysOnIt) {
  const std::vector<CRect> small = {{0, 0, 400, 200}};
  Check({{5000, 5000, 5700, 5400}, {0, 0, 490, 240}}, small);
  Check({{-900, -900, -800, -800}, {0, 0, 490, 240}}, small);
}

TEST(VisibleWindowRect, WithoutScreensOnlyTheSizeIsCorrected) {
  Check({{5000, 5000, 5700, 5400}, {5000, 5000, 5700, 5400}}, {});
  Check({{5000, 5000, 5001, 5001}, {5000, 5000, 5490, 5240}}, {});
  Check({{INT_MAX - 10, 0, INT_MAX, 1}, {INT_MAX - 10, 0, INT_MAX, 240}}, {});
}

// Centring, one function for both desktops: centred on the target with
// divisions truncated toward zero, then each axis held to the work area,
// start edge first.
TEST(CenteredWindowRect, CentresThenHoldsEachAxisToTheWorkArea) {
  struct Centring {
    const char* why;
    CSize size;
    CRect target, area, expected;
  };
  const CRect screen{0, 0, 1280, 1024};
  const CRect work{0, 0, 1280, 994};  // a task bar below
  const Centring rows[] = {
      {"centred on the desktop", {480, 210}, screen, work, {400, 407, 880, 617}},
      {"odd sizes truncate", {481, 211}, screen, work, {400, 407, 881, 618}},
      {"negative centre truncates toward zero", {4, 4}, {-3, -3, 0, 0}, {-100, -100, 100, 100},
       {-3, -3, 1, 1}},
      {"past the end: moved back", {400, 300}, {1000, 900, 1280, 1024}, work, {880, 694, 1280, 994}},
      {"before the start: moved to it", {400, 300}, {-200, -200, 0, 0}, work, {0, 0, 400, 300}},
      {"larger than the area: the start wins", {2000, 1200}, screen, work, {0, 0, 2000, 1200}},
      {"on a second screen's work area", {200, 100}, {1280, 0, 2560, 1024}, {1280, 0, 2560, 1024},
       {1820, 462, 2020, 562}},
  };
  for (const Centring& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(CenteredWindowRect(row.size, row.target, row.area), row.expected);
  }
}

}  // namespace
