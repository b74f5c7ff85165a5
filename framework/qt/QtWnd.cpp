// CWnd, CEdit, CMenu and CComboBox over Qt widgets.
#include "QtWnd.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>

#include <optional>

#include "ComboBox.h"
#include "Controls.h"
#include "DialogHost.h"
#include "BatchText.h"
#include "OutputArea.h"
#include "Screens.h"
#include "ServerFrame.h"

namespace numbrado::qt {

namespace {
// The desktop has no widget; its handle is the address of this byte.
char g_desktop;

// Controls speak 8-bit text, taken as Latin-1.
QString FromLatin1(const std::string& text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}
std::string ToLatin1(const QString& text) { return text.toLatin1().toStdString(); }

// A top-level window's outer rectangle, frame included, as it stands.
QRect OuterRect(const QWidget* window) {
  if (const auto* host = qobject_cast<const DialogHost*>(window)) return host->OuterRectNow();
  const std::optional<ServerFrame> server = window->isVisible() ? ReadServerFrame(window) : std::nullopt;
  const std::optional<QRect> framed = server ? FramedRect(*server) : std::nullopt;
  return framed.value_or(window->frameGeometry());
}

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

void CWnd::SetWindowBatch(const std::shared_ptr<const numbrado::BatchText>& batch) {
  if (auto* area = qobject_cast<OutputArea*>(WidgetOf(*this))) {
    if (area->Batch() != batch) area->SetText(batch);
    return;
  }
  if (batch && !WindowTextEquals(batch->Bytes())) SetWindowTextA(batch->Bytes());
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
