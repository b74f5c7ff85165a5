#include "Screens.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// Worked out in 64 bits: a damaged profile may hold any four 32-bit values,
// and their differences overflow an int.
struct Box {
  std::int64_t left, top, right, bottom;

  std::int64_t Width() const { return right - left; }
  std::int64_t Height() const { return bottom - top; }
};

Box BoxOf(const CRect& r) { return {r.left, r.top, r.right, r.bottom}; }

std::int64_t Overlap(std::int64_t from1, std::int64_t to1, std::int64_t from2, std::int64_t to2) {
  return std::max<std::int64_t>(0, std::min(to1, to2) - std::max(from1, from2));
}

// Enough of the caption strip lies on `area` to be grabbed with the mouse.
bool CaptionOn(const Box& window, const Box& area) {
  const std::int64_t across = Overlap(window.left, window.right, area.left, area.right);
  const std::int64_t down =
      Overlap(window.top, window.top + kCaptionGripHeight, area.top, area.bottom);
  return across >= std::min<std::int64_t>(kCaptionGripWidth, window.Width()) &&
         down >= kCaptionGripHeight / 2;
}

// How far apart two rectangles are (0 when they touch or overlap), squared.
std::int64_t GapSquared(const Box& a, const Box& b) {
  const std::int64_t dx = std::max<std::int64_t>({0, b.left - a.right, a.left - b.right});
  const std::int64_t dy = std::max<std::int64_t>({0, b.top - a.bottom, a.top - b.bottom});
  // Gaps beyond 2^31 squared would overflow; no two screens are that far.
  const std::int64_t cap = std::int64_t{1} << 31;
  return std::min(dx, cap) * std::min(dx, cap) + std::min(dy, cap) * std::min(dy, cap);
}

// The work area the window belongs on: the one it covers most, else the
// nearest.
const Box& NearestArea(const Box& window, const std::vector<Box>& areas) {
  const Box* best = &areas.front();
  std::int64_t bestCover = -1, bestGap = INT64_MAX;
  for (const Box& area : areas) {
    const std::int64_t cover = Overlap(window.left, window.right, area.left, area.right) *
                               Overlap(window.top, window.bottom, area.top, area.bottom);
    const std::int64_t gap = GapSquared(window, area);
    if (cover > bestCover || (cover == bestCover && gap < bestGap)) {
      best = &area;
      bestCover = cover;
      bestGap = gap;
    }
  }
  return *best;
}

// Start edge for an extent of `size` centred in [from, to), never before
// `from`. Away from the edges, too: a window manager that frames the window
// later, around the size it was given, has room for the frame.
std::int64_t Centred(std::int64_t size, std::int64_t from, std::int64_t to) {
  return std::max(from, from + (to - from - size) / 2);
}

int ToInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, INT_MIN, INT_MAX)); }

}  // namespace

CRect VisibleWindowRect(const CRect& saved, CSize minimum, const std::vector<CRect>& workAreas) {
  Box window = BoxOf(saved);
  // A size below the least useful one is damage, not a choice: the window
  // takes its least useful size, the same in both directions, so that a
  // window of fixed size gets back exactly its own.
  if (window.Width() < minimum.cx || window.Height() < minimum.cy) {
    window.right = window.left + minimum.cx;
    window.bottom = window.top + minimum.cy;
  }

  std::vector<Box> areas;
  for (const CRect& r : workAreas)
    if (r.right > r.left && r.bottom > r.top) areas.push_back(BoxOf(r));
  const bool reachable = std::any_of(areas.begin(), areas.end(),
                                     [&](const Box& area) { return CaptionOn(window, area); });
  if (!areas.empty() && !reachable) {
    const Box& area = NearestArea(window, areas);
    const std::int64_t width = std::max<std::int64_t>(minimum.cx, std::min(window.Width(), area.Width()));
    const std::int64_t height =
        std::max<std::int64_t>(minimum.cy, std::min(window.Height(), area.Height()));
    window.left = Centred(width, area.left, area.right);
    window.top = Centred(height, area.top, area.bottom);
    window.right = window.left + width;
    window.bottom = window.top + height;
  }

  return CRect{ToInt(window.left), ToInt(window.top), ToInt(window.right), ToInt(window.bottom)};
}

CRect CenteredWindowRect(CSize size, const CRect& target, const CRect& workArea) {
  int left = (target.left + target.right) / 2 - size.cx / 2;
  int top = (target.top + target.bottom) / 2 - size.cy / 2;
  if (left < workArea.left)
    left = workArea.left;
  else if (left + size.cx > workArea.right)
    left = workArea.right - size.cx;
  if (top < workArea.top)
    top = workArea.top;
  else if (top + size.cy > workArea.bottom)
    top = workArea.bottom - size.cy;
  return CRect{left, top, left + size.cx, top + size.cy};
}
