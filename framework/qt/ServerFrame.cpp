// Where the X server has a window, asked over Qt's own xcb connection.
#include "ServerFrame.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

namespace numbrado::qt {

namespace {
template <typename Reply>
using XReply = std::unique_ptr<Reply, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name) {
  const XReply<xcb_intern_atom_reply_t> reply(
      xcb_intern_atom_reply(connection,
                            xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name),
                            nullptr),
      &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

// A 32-bit property's values; empty when the window has none.
std::vector<std::uint32_t> Cardinals(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
  if (property == XCB_ATOM_NONE) return {};
  const XReply<xcb_get_property_reply_t> reply(
      xcb_get_property_reply(connection,
                             xcb_get_property(connection, 0, window, property, XCB_ATOM_ANY, 0, 1024),
                             nullptr),
      &std::free);
  if (!reply || reply->format != 32) return {};
  const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return std::vector<std::uint32_t>(values, values + xcb_get_property_value_length(reply.get()) / 4);
}

// WM_NORMAL_HINTS: flags first, win_gravity last of eighteen.
constexpr std::uint32_t kPWinGravity = 1u << 9;
constexpr std::size_t kNormalHintsGravity = 17;

// _NET_FRAME_EXTENTS, in device pixels; none until the window manager set it.
std::optional<QMargins> FrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t atom) {
  const auto extents = Cardinals(connection, window, atom);
  if (extents.size() != 4) return std::nullopt;
  // left, right, top, bottom
  return QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]), static_cast<int>(extents[1]),
                  static_cast<int>(extents[3]));
}

// What the window manager says of the window: its frame's extents, whether
// it ever says them, and the gravity the frame goes on with.
void ReadWindowManagerHints(xcb_connection_t* connection, xcb_window_t id, xcb_window_t root,
                            ServerFrame& server) {
  const xcb_atom_t extentsAtom = Atom(connection, "_NET_FRAME_EXTENTS");
  server.extents = FrameExtents(connection, id, extentsAtom);
  const auto supported = Cardinals(connection, root, Atom(connection, "_NET_SUPPORTED"));
  server.extentsPromised =
      std::find(supported.begin(), supported.end(), extentsAtom) != supported.end();
  if (const auto hints = Cardinals(connection, id, XCB_ATOM_WM_NORMAL_HINTS);
      hints.size() > kNormalHintsGravity && (hints[0] & kPWinGravity))
    server.gravity = static_cast<int>(hints[kNormalHintsGravity]);
}

// Device pixels to Qt's.
QRect InQtPixels(const QRect& r, qreal ratio) {
  return QRect(qRound(r.x() / ratio), qRound(r.y() / ratio), qRound(r.width() / ratio),
               qRound(r.height() / ratio));
}
QMargins InQtPixels(const QMargins& m, qreal ratio) {
  return QMargins(qRound(m.left() / ratio), qRound(m.top() / ratio), qRound(m.right() / ratio),
                  qRound(m.bottom() / ratio));
}

}  // namespace

std::optional<ServerFrame> ReadServerFrame(const QWidget* w) {
  // The offscreen platform answers as X11 too, without a connection.
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  const QWindow* window = w->windowHandle();
  if (!x11 || !window || !window->handle() || QGuiApplication::platformName() != u"xcb")
    return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  if (!connection) return std::nullopt;
  const auto id = static_cast<xcb_window_t>(window->winId());
  const XReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
  if (!geometry) return std::nullopt;
  const xcb_window_t root = geometry->root;
  const XReply<xcb_translate_coordinates_reply_t> at(
      xcb_translate_coordinates_reply(connection, xcb_translate_coordinates(connection, id, root, 0, 0),
                                      nullptr),
      &std::free);
  if (!at) return std::nullopt;
  ServerFrame server;
  server.client = QRect(at->dst_x, at->dst_y, geometry->width, geometry->height);

  // The frame is the ancestor that is a child of the root.
  xcb_window_t top = id;
  for (int depth = 0; depth < 16; ++depth) {
    const XReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, top), nullptr), &std::free);
    if (!tree) return std::nullopt;
    if (tree->parent == root || tree->parent == XCB_WINDOW_NONE) break;
    top = tree->parent;
  }
  if (top != id) {
    const XReply<xcb_get_geometry_reply_t> frame(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, top), nullptr), &std::free);
    if (!frame) return std::nullopt;
    const int border = frame->border_width;
    server.frame = QRect(frame->x, frame->y, frame->width + 2 * border, frame->height + 2 * border);
  }

  ReadWindowManagerHints(connection, id, root, server);

  const qreal ratio = window->devicePixelRatio();
  if (ratio != 1.0) {
    server.client = InQtPixels(server.client, ratio);
    if (server.frame) server.frame = InQtPixels(*server.frame, ratio);
    if (server.extents) server.extents = InQtPixels(*server.extents, ratio);
  }
  return server;
}

std::optional<QRect> FramedRect(const ServerFrame& server) {
  const QMargins extents = server.extents.value_or(QMargins());
  const QRect declared = server.client.marginsAdded(extents);
  if (!server.frame) {
    // Not framed (yet): the window manager will put the frame where the
    // window's gravity says (ICCCM 4.1.2.3), around the client as it is.
    const int dx = extents.left() + extents.right();
    const int dy = extents.top() + extents.bottom();
    QPoint at = server.client.topLeft();
    switch (server.gravity) {
      case kStaticGravity: return declared;
      case kNorthGravity: at.rx() -= dx / 2; break;
      case kNorthEastGravity: at.rx() -= dx; break;
      case kWestGravity: at.ry() -= dy / 2; break;
      case kCenterGravity: at -= QPoint(dx / 2, dy / 2); break;
      case kEastGravity: at -= QPoint(dx, dy / 2); break;
      case kSouthWestGravity: at.ry() -= dy; break;
      case kSouthGravity: at -= QPoint(dx / 2, dy); break;
      case kSouthEastGravity: at -= QPoint(dx, dy); break;
      default: break;  // north-west: the frame's corner where the client's is
    }
    return QRect(at, declared.size());
  }
  if (!server.extents) {
    // A window manager that says its frame's extents has not yet done so:
    // it is still framing the window. One that never says them has its
    // frame in the window it put the client in.
    if (server.extentsPromised) return std::nullopt;
    return server.frame;
  }
  // The frame as its window manager declares it, client and extents read
  // at one moment. While the window manager is framing or resizing the
  // window the client may not sit inside that frame yet (openbox puts it
  // in at the corner first): nothing is known until it does.
  if (!server.frame->contains(declared)) return std::nullopt;
  return declared;
}

std::optional<QMargins> RequestFrameExtents(QWidget* w, std::chrono::milliseconds ceiling) {
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->connection() || QGuiApplication::platformName() != u"xcb" || w->isVisible())
    return std::nullopt;
  xcb_connection_t* connection = x11->connection();
  const auto id = static_cast<xcb_window_t>(w->winId());  // made now, still unmapped
  const XReply<xcb_get_geometry_reply_t> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr), &std::free);
  if (!geometry) return std::nullopt;
  const xcb_window_t root = geometry->root;
  const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  const auto supported = Cardinals(connection, root, Atom(connection, "_NET_SUPPORTED"));
  if (std::find(supported.begin(), supported.end(), request) == supported.end()) return std::nullopt;

  xcb_client_message_event_t event{};
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = request;
  xcb_send_event(connection, 0, root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&event));
  xcb_flush(connection);

  // The answer is the property, set on the window: looked for until it
  // comes or the ceiling does. A window manager that is slow now shows the
  // window no sooner than that anyway.
  const xcb_atom_t extentsAtom = Atom(connection, "_NET_FRAME_EXTENTS");
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (const std::optional<QMargins> extents = FrameExtents(connection, id, extentsAtom))
      return InQtPixels(*extents, w->windowHandle()->devicePixelRatio());
    if (waited.elapsed() > ceiling.count()) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace numbrado::qt
