// CWnd, CEdit, CMenu and CComboBox over Qt widgets.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "ComboBox.h"
#include "Screens.h"
#include "Controls.h"
#include "DialogHost.h"
#include "OutputArea.h"
#include "Wnd.h"

namespace numbrado::qt {

namespace {
// The desktop has no widget; its handle is the address of this byte.
char g_desktop;

// Controls speak 8-bit text, taken as Latin-1.
QString FromLatin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
std::string ToLatin1(const QString& text) { return text.toLatin1().toStdString(); }

QRect ScreenRect(QWidget* w) {
  if (w->isWindow()) return OuterRect(w);
  QRect r(w->mapToGlobal(QPoint(0, 0)), w->size());
  if (auto* list = qobject_cast<DropDownList*>(w)) r.setHeight(r.height() + list->ListHeight());
  return r;
}

CRect ToCRect(const QRect& r) { return CRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

}  // namespace

QWidget* WidgetOf(void* hWnd) {
  if (hWnd == nullptr || hWnd == &g_desktop) return nullptr;
  return static_cast<QWidget*>(hWnd);
}
QWidget* WidgetOf(const CWnd& wnd) { return WidgetOf(wnd.m_hWnd); }
void* DesktopHandle() { return &g_desktop; }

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
}  // namespace

// The X server is asked, not Qt: Qt keeps the place it last asked for, a
// window manager may set a request aside without a word, and Qt's frame
// margins are kept from whenever it last looked, which may be halfway
// through the window manager framing the window.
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

  const xcb_atom_t extentsAtom = Atom(connection, "_NET_FRAME_EXTENTS");
  if (const auto extents = Cardinals(connection, id, extentsAtom); extents.size() == 4) {
    // left, right, top, bottom
    server.extents = QMargins(static_cast<int>(extents[0]), static_cast<int>(extents[2]),
                              static_cast<int>(extents[1]), static_cast<int>(extents[3]));
  }
  const auto supported = Cardinals(connection, root, Atom(connection, "_NET_SUPPORTED"));
  server.extentsPromised =
      std::find(supported.begin(), supported.end(), extentsAtom) != supported.end();
  if (const auto hints = Cardinals(connection, id, XCB_ATOM_WM_NORMAL_HINTS);
      hints.size() > kNormalHintsGravity && (hints[0] & kPWinGravity))
    server.gravity = static_cast<int>(hints[kNormalHintsGravity]);

  // Device pixels to Qt's.
  const qreal ratio = window->devicePixelRatio();
  if (ratio != 1.0) {
    auto scaled = [ratio](const QRect& r) {
      return QRect(qRound(r.x() / ratio), qRound(r.y() / ratio), qRound(r.width() / ratio),
                   qRound(r.height() / ratio));
    };
    server.client = scaled(server.client);
    if (server.frame) server.frame = scaled(*server.frame);
    if (server.extents) {
      const QMargins& m = *server.extents;
      server.extents = QMargins(qRound(m.left() / ratio), qRound(m.top() / ratio),
                                qRound(m.right() / ratio), qRound(m.bottom() / ratio));
    }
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
    if (const auto extents = Cardinals(connection, id, extentsAtom); extents.size() == 4) {
      const qreal ratio = w->windowHandle()->devicePixelRatio();
      return QMargins(qRound(extents[0] / ratio), qRound(extents[2] / ratio), qRound(extents[1] / ratio),
                      qRound(extents[3] / ratio));
    }
    if (waited.elapsed() > ceiling.count()) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

std::optional<QRect> ServerOuterRect(const QWidget* window) {
  if (!window->isVisible()) return std::nullopt;
  const std::optional<ServerFrame> server = ReadServerFrame(window);
  return server ? FramedRect(*server) : std::nullopt;
}

QRect OuterRect(const QWidget* window) {
  if (const auto* host = qobject_cast<const DialogHost*>(window)) return host->OuterRectNow();
  return ServerOuterRect(window).value_or(window->frameGeometry());
}

}  // namespace numbrado::qt

using namespace numbrado::qt;

CWnd CWnd::GetDesktopWindow() { return CWnd(DesktopHandle()); }

CWnd CWnd::GetDlgItem(int id) const {
  auto* host = qobject_cast<DialogHost*>(WidgetOf(*this));
  return CWnd(host ? host->Control(id) : nullptr);
}

int CWnd::GetDlgCtrlID() const {
  QWidget* w = WidgetOf(*this);
  return w ? w->property(kIdProperty).toInt() : -1;
}

bool CWnd::GetWindowRect(CRect* rect) const {
  if (m_hWnd == DesktopHandle()) {
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return false;
    *rect = ToCRect(screen->geometry());
    return true;
  }
  QWidget* w = WidgetOf(*this);
  if (!w) return false;
  *rect = ToCRect(ScreenRect(w));
  return true;
}

bool CWnd::GetClientRect(CRect* rect) const {
  QWidget* w = WidgetOf(*this);
  if (!w) return false;
  *rect = CRect{0, 0, w->width(), w->height()};
  return true;
}

void CWnd::ScreenToClient(CRect* rect) const {
  QWidget* w = WidgetOf(*this);
  if (!w) return;
  const QPoint origin = w->mapToGlobal(QPoint(0, 0));
  rect->left -= origin.x();
  rect->right -= origin.x();
  rect->top -= origin.y();
  rect->bottom -= origin.y();
}

bool CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
  QWidget* w = WidgetOf(*this);
  if (!w) return false;
  if (auto* host = qobject_cast<DialogHost*>(w)) {
    host->MoveOuter(x, y, width, height);
  } else if (auto* list = qobject_cast<DropDownList*>(w)) {
    // The closed box keeps its height; the rest is the opened list's.
    list->SetListHeight(height - list->ClosedHeight());
    list->setGeometry(x, y, qMax(0, width), list->ClosedHeight());
  } else {
    // Negative sizes come out as empty in Qt, as they draw on Win32.
    w->setGeometry(x, y, qMax(0, width), qMax(0, height));
  }
  if (repaint) w->update();
  return true;
}

void CWnd::CenterWindow(const CWnd* alternateOwner) {
  QWidget* w = WidgetOf(*this);
  if (!w) return;
  CRect owner{};
  if (alternateOwner) {
    alternateOwner->GetWindowRect(&owner);
  } else if (w->parentWidget()) {
    CWnd(w->parentWidget()->window()).GetWindowRect(&owner);
  } else {
    GetDesktopWindow().GetWindowRect(&owner);
  }
  CRect self{};
  GetWindowRect(&self);
  // The work area of the screen the target is on: the primary one for the
  // desktop, the owner's otherwise.
  const QPoint centre((owner.left + owner.right) / 2, (owner.top + owner.bottom) / 2);
  QScreen* screen = QGuiApplication::screenAt(centre);
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect work = screen->availableGeometry();
  const CRect placed =
      CenteredWindowRect(CSize{self.Width(), self.Height()}, owner,
                         CRect{work.left(), work.top(), work.left() + work.width(),
                               work.top() + work.height()});
  MoveWindow(placed.left, placed.top, placed.Width(), placed.Height(), false);
}

void CWnd::SetWindowTextA(const std::string& text) {
  QWidget* w = WidgetOf(*this);
  if (!w) return;
  if (auto* area = qobject_cast<OutputArea*>(w)) {
    area->SetText(text);  // the bytes as they are, CR LF included
    return;
  }
  const QString q = FromLatin1(text);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    edit->setText(q);
    // A Win32 edit shows the head of a text too long for it, not the tail.
    edit->setCursorPosition(0);
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    label->setText(q);
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    button->setText(q);
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    box->setTitle(q);
  } else if (w->isWindow()) {
    w->setWindowTitle(q);
  }
}

void CWnd::GetWindowTextA(std::string& text) const {
  text.clear();
  QWidget* w = WidgetOf(*this);
  if (!w) return;
  if (auto* area = qobject_cast<OutputArea*>(w)) {
    text = area->Text();
  } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    text = ToLatin1(edit->text());
  } else if (auto* label = qobject_cast<QLabel*>(w)) {
    text = ToLatin1(label->text());
  } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
    text = ToLatin1(button->text());
  } else if (auto* list = qobject_cast<QComboBox*>(w)) {
    text = ToLatin1(list->currentText());
  } else if (auto* box = qobject_cast<QGroupBox*>(w)) {
    text = ToLatin1(box->title());
  } else if (w->isWindow()) {
    text = ToLatin1(w->windowTitle());
  }
}

bool CWnd::WindowTextEquals(const std::string& text) const {
  if (auto* area = qobject_cast<OutputArea*>(WidgetOf(*this))) return area->Text() == text;
  return GetWindowTextA() == text;
}

bool CWnd::EnableWindow(bool enable) {
  QWidget* w = WidgetOf(*this);
  if (!w) return false;
  const bool wasDisabled = !w->isEnabled();
  w->setEnabled(enable);
  return wasDisabled;
}

bool CWnd::IsWindowEnabled() const {
  QWidget* w = WidgetOf(*this);
  return w && w->isEnabled();
}

bool CWnd::IsWindowVisible() const {
  QWidget* w = WidgetOf(*this);
  return w && w->isVisible();
}

bool CWnd::IsIconic() const {
  QWidget* w = WidgetOf(*this);
  return w && w->isMinimized();
}

CWnd CWnd::SetFocus() {
  QWidget* previous = QApplication::focusWidget();
  if (QWidget* w = WidgetOf(*this)) w->setFocus(Qt::OtherFocusReason);
  return CWnd(previous);
}

bool CWnd::MakeTopMost() {
  QWidget* w = WidgetOf(*this);
  if (!w || !w->isWindow()) return false;
  // Changing a window's flags makes it anew: it forgets where it was put
  // and is hidden, so both are given back.
  const bool visible = w->isVisible();
  const QPoint position = w->pos();
  const QSize size = w->size();
  const bool moved = w->testAttribute(Qt::WA_Moved);
  w->setWindowFlag(Qt::WindowStaysOnTopHint, true);
  w->resize(size);
  if (moved) w->move(position);
  if (visible) w->show();
  return true;
}

CMenu CWnd::GetSystemMenu(bool) const {
  auto* host = qobject_cast<DialogHost*>(WidgetOf(*this));
  return CMenu(host ? host->SystemMenu() : nullptr);
}

void CWnd::SetIcon(IconHandle icon, bool) {
  // Qt keeps one icon with every size; the desktop picks big or small.
  QWidget* w = WidgetOf(*this);
  if (w && icon) w->setWindowIcon(*static_cast<QIcon*>(icon));
}

void CWnd::PaintIconic(IconHandle) {}  // the desktop draws minimised windows

void CEdit::SetSel(int start, int end) {
  QWidget* w = WidgetOf(*this);
  if (auto* edit = qobject_cast<QLineEdit*>(w)) {
    const int length = static_cast<int>(edit->text().size());
    const int to = end < 0 ? length : qMin(end, length);
    edit->setSelection(start, to - start);
  } else if (auto* area = qobject_cast<OutputArea*>(w)) {
    // A start of -1 only takes the selection away.
    const std::size_t length = area->Text().size();
    if (start < 0)
      area->SetSelection(area->Caret(), area->Caret());
    else
      area->SetSelection(static_cast<std::size_t>(start),
                         end < 0 ? length : static_cast<std::size_t>(end));
  }
}

bool CMenu::AppendSeparator() {
  auto* menu = static_cast<QMenu*>(m_hMenu);
  if (!menu) return false;
  menu->addSeparator();
  return true;
}

bool CMenu::AppendString(unsigned command, const std::string& text) {
  auto* menu = static_cast<QMenu*>(m_hMenu);
  if (!menu) return false;
  QAction* action = menu->addAction(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
  action->setData(command);
  return true;
}

// --- CComboBox ------------------------------------------------------------

namespace {
DropDownList* ListOf(const CWnd& wnd) { return qobject_cast<DropDownList*>(WidgetOf(wnd)); }
}  // namespace

int CComboBox::AddString(const std::string& text) {
  DropDownList* list = ListOf(*this);
  return list ? list->AddString(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())))
              : kErr;
}

int CComboBox::GetCount() const {
  DropDownList* list = ListOf(*this);
  return list ? list->count() : kErr;
}

int CComboBox::SetItemData(int position, std::intptr_t data) {
  DropDownList* list = ListOf(*this);
  if (!list || position < 0 || position >= list->count()) return kErr;
  list->setItemData(position, QVariant::fromValue<qlonglong>(data));
  return 0;
}

std::intptr_t CComboBox::GetItemData(int position) const {
  DropDownList* list = ListOf(*this);
  if (!list || position < 0 || position >= list->count()) return kErr;
  return static_cast<std::intptr_t>(list->itemData(position).toLongLong());
}

int CComboBox::SetCurSel(int position) {
  DropDownList* list = ListOf(*this);
  if (!list) return kErr;
  if (position < 0 || position >= list->count()) {
    list->SelectQuietly(-1);
    return kErr;
  }
  list->SelectQuietly(position);
  return position;
}

int CComboBox::GetCurSel() const {
  DropDownList* list = ListOf(*this);
  return list && list->currentIndex() >= 0 ? list->currentIndex() : kErr;
}

void CComboBox::GetLBText(int position, std::string& text) const {
  DropDownList* list = ListOf(*this);
  text.clear();
  if (list && position >= 0 && position < list->count())
    text = list->itemText(position).toLatin1().toStdString();
}

int CComboBox::SetDroppedWidth(int width) {
  DropDownList* list = ListOf(*this);
  if (!list) return kErr;
  list->SetDroppedWidth(width);
  return width;
}
