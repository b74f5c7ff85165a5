// The screens a window can be seen on, and a remembered window rectangle
// brought back onto them.
#pragma once

#include <vector>

#include "Wnd.h"

// The work area of every screen (the screen less its task bars and docks),
// in screen coordinates; empty when the desktop cannot say.  [back end]
std::vector<CRect> GetMonitorWorkAreas();

// How much of a window's caption must lie on one work area for a person to
// grab it: a strip this wide, and half of the caption's assumed height.
inline constexpr int kCaptionGripWidth = 96;
inline constexpr int kCaptionGripHeight = 32;

// A remembered outer rectangle, made fit to be seen and used:
// - narrower or lower than `minimum` (the least size the window is of use
//   at), it takes `minimum` as its size, keeping its top-left corner;
// - with too little of its caption on any work area to grab it (at least
//   kCaptionGripWidth across, or the whole width of a narrower window, and
//   half of kCaptionGripHeight down), it is centred on the work area it is
//   nearest to, made no larger than that area (nor smaller than `minimum`);
//   a window larger than the area starts at its top-left corner, so that
//   its caption is always inside.
// Any other rectangle comes back as it was. With no work areas there is
// nothing to measure against: only the size is corrected. Values may be
// anything a profile holds; the result always fits in an int.
CRect VisibleWindowRect(const CRect& saved, CSize minimum, const std::vector<CRect>& workAreas);

// Where CenterWindow puts a window of outer size `size`: centred on `target`
// (each division truncated toward zero), then, for each axis on its own,
// moved to the start of `workArea` when it begins before it, otherwise back
// so that it ends at its end when it reaches past it. Only the position is
// computed; the size stays.
CRect CenteredWindowRect(CSize size, const CRect& target, const CRect& workArea);
