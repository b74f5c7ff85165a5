// Large texts go into a read-only multi-line edit control piece by piece,
// from the message loop's idle time, so the window keeps answering while
// they go in.
//
// Measured under Wine: the edit control lays out some 35 us a line, and a
// long line costs the square of its length when it comes in one go; every
// insert also walks all lines already held. Pieces of one screenful of short
// lines, or 512 bytes of one long line, take a few milliseconds each.
//
// The control stands for its whole text all the while: Select All (Ctrl+A,
// the context menu, EM_SETSEL 0 to -1) keeps selecting all of it as the rest
// arrives, and a copy of all there is so far (Ctrl+C, the context menu,
// WM_COPY) puts the whole text on the clipboard. The text stays held after
// the fill (the batch object itself, shared with whoever gave it), until
// anything but this feeder changes the control's text.
#pragma once

#include <cstdint>
#include <string>

#include "BatchText.h"

#include "Win32Backend.h"

namespace numbrado::win32 {

// The most batch text the picker's output edit takes. The edit control is
// slow by far (under Wine some 35 us a line, and every insert walks all its
// lines), so 2 MiB: 100,000 tickets of 6 of 60, filled in pieces while the
// window keeps answering.
inline constexpr std::uint64_t kMaxBatchBytes = std::uint64_t{2} << 20;

// Whether `hwnd` is a read-only multi-line edit, which the feeder fills.
bool IsReadOnlyEdit(HWND hwnd);
// Whether SetWindowText of `text` on `hwnd` should go through the feeder: a
// read-only multi-line edit and a text of more than a few thousand bytes.
bool WantsFeeding(HWND hwnd, const std::string& text);
// Shows `text` in the read-only edit `hwnd`: a short one at once, a long
// one's first piece now and the rest when the thread has nothing else to
// do. Replaces a fill that was going on for the same control.
void StartFeeding(HWND hwnd, SharedBatch text);
// Ends the fill of `hwnd`, if any, and lets its text go (a new text is coming).
void StopFeeding(HWND hwnd);
// The whole text a fill is giving `hwnd`, or nullptr when none goes on.
const std::string* FeedingText(HWND hwnd);
// The batch the feeder gave `hwnd`, during the fill and after it, as long as
// nothing else has changed the control's text; null otherwise.
const SharedBatch* HeldBatch(HWND hwnd);
// Its bytes, or nullptr.
const std::string* HeldText(HWND hwnd);

}  // namespace numbrado::win32
