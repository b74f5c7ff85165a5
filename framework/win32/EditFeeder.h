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
// the fill, so that reading it back copies nothing out of the control, until
// anything but this feeder changes the control's text.
#pragma once

#include <string>

#include "Win32Backend.h"

namespace numbrado::win32 {

// Whether SetWindowText of `text` on `hwnd` should go through the feeder: a
// read-only multi-line edit and a text of more than a few thousand bytes.
bool WantsFeeding(HWND hwnd, const std::string& text);
// Shows the first piece now and the rest when the thread has nothing else
// to do; replaces a fill that was going on for the same control.
void StartFeeding(HWND hwnd, std::string text);
// Ends the fill of `hwnd`, if any, and lets its text go (a new text is coming).
void StopFeeding(HWND hwnd);
// The whole text a fill is giving `hwnd`, or nullptr when none goes on.
const std::string* FeedingText(HWND hwnd);
// The text the feeder gave `hwnd`, during the fill and after it, as long as
// nothing else has changed the control's text; nullptr otherwise.
const std::string* HeldText(HWND hwnd);

}  // namespace numbrado::win32
