// Where a top-level window stands as the X server has it. Qt's own idea can
// be stale: it keeps the place it last asked for, a window manager may set a
// request aside without a word, and Qt's frame margins are kept from
// whenever it last looked, which may be halfway through framing.
#pragma once

#include <QMargins>
#include <QRect>
#include <chrono>
#include <optional>

class QWidget;

namespace numbrado::qt {

// A window's gravity (WM_NORMAL_HINTS): which point of it stays put when the
// window manager adds its frame.
inline constexpr int kNorthWestGravity = 1, kNorthGravity = 2, kNorthEastGravity = 3,
                     kWestGravity = 4, kCenterGravity = 5, kEastGravity = 6,
                     kSouthWestGravity = 7, kSouthGravity = 8, kSouthEastGravity = 9,
                     kStaticGravity = 10;

// A top-level window as the X server has it, every part read at one go.
struct ServerFrame {
  QRect client;                     // the client area, on the root window
  std::optional<QRect> frame;       // the root's child holding it, once reparented
  std::optional<QMargins> extents;  // _NET_FRAME_EXTENTS, once the window manager set them
  bool extentsPromised = false;     // the window manager sets them (_NET_SUPPORTED)
  int gravity = kNorthWestGravity;  // WM_NORMAL_HINTS
};

// None off X11, or for a window not created.
std::optional<ServerFrame> ReadServerFrame(const QWidget* window);
// Where the window's frame stands, or will once framed: none while the
// window manager is in the middle of framing or resizing it.
std::optional<QRect> FramedRect(const ServerFrame& server);
// Asks the window manager, before the window is shown, what frame it will
// give it (_NET_REQUEST_FRAME_EXTENTS), so that it can be sized and placed
// right from the start. Makes the native window. None off X11, from a
// window manager that does not answer such requests, or past the ceiling.
std::optional<QMargins> RequestFrameExtents(QWidget* window, std::chrono::milliseconds ceiling);

}  // namespace numbrado::qt
