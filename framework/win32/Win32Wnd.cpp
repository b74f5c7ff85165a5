// CWnd, CMenu, CEdit and CComboBox over window handles and messages.
#include "ComboBox.h"
#include "EditFeeder.h"
#include "Screens.h"
#include "Win32Backend.h"
#include "Wnd.h"

namespace {

HWND H(const CWnd& wnd) { return static_cast<HWND>(wnd.m_hWnd); }

}  // namespace

CWnd CWnd::GetDesktopWindow() { return CWnd(::GetDesktopWindow()); }

CWnd CWnd::GetDlgItem(int id) const { return CWnd(m_hWnd ? ::GetDlgItem(H(*this), id) : nullptr); }

int CWnd::GetDlgCtrlID() const { return m_hWnd ? ::GetDlgCtrlID(H(*this)) : -1; }

bool CWnd::GetWindowRect(CRect* rect) const {
  RECT r;
  if (!m_hWnd || !::GetWindowRect(H(*this), &r)) return false;
  *rect = CRect{r.left, r.top, r.right, r.bottom};
  return true;
}

bool CWnd::GetClientRect(CRect* rect) const {
  RECT r;
  if (!m_hWnd || !::GetClientRect(H(*this), &r)) return false;
  *rect = CRect{r.left, r.top, r.right, r.bottom};
  return true;
}

void CWnd::ScreenToClient(CRect* rect) const {
  if (!m_hWnd) return;
  POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
  ::ScreenToClient(H(*this), &corners[0]);
  ::ScreenToClient(H(*this), &corners[1]);
  *rect = CRect{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

bool CWnd::MoveWindow(int x, int y, int width, int height, bool repaint) {
  return m_hWnd && ::MoveWindow(H(*this), x, y, width, height, repaint ? TRUE : FALSE);
}

void CWnd::CenterWindow(const CWnd* alternateOwner) {
  if (!m_hWnd) return;
  HWND self = H(*this);
  HWND center = alternateOwner ? H(*alternateOwner) : GetWindow(self, GW_OWNER);
  if (center == ::GetDesktopWindow()) center = nullptr;

  // Centre on the owner, kept inside its monitor's work area; with no owner
  // (or the desktop as owner) on the desktop, kept inside the work area of
  // the primary monitor.
  RECT area, target;
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (center) {
    ::GetWindowRect(center, &target);
    GetMonitorInfoA(MonitorFromWindow(center, MONITOR_DEFAULTTONEAREST), &info);
  } else {
    ::GetWindowRect(::GetDesktopWindow(), &target);
    GetMonitorInfoA(MonitorFromWindow(::GetDesktopWindow(), MONITOR_DEFAULTTONEAREST), &info);
  }
  area = info.rcWork;

  RECT own;
  ::GetWindowRect(self, &own);
  const CRect placed = CenteredWindowRect(
      CSize{own.right - own.left, own.bottom - own.top},
      CRect{target.left, target.top, target.right, target.bottom},
      CRect{area.left, area.top, area.right, area.bottom});
  const int left = placed.left, top = placed.top;
  SetWindowPos(self, nullptr, left, top, -1, -1, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CWnd::SetWindowTextA(const std::string& text) {
  if (!m_hWnd) return;
  HWND self = H(*this);
  if (numbrado::win32::WantsFeeding(self, text)) {
    numbrado::win32::StartFeeding(self, numbrado::MakeBatch(text));
    return;
  }
  numbrado::win32::StopFeeding(self);
  ::SetWindowTextA(self, text.c_str());
}

void CWnd::GetWindowTextA(std::string& text) const {
  text.clear();
  if (!m_hWnd) return;
  // A text the feeder gave reads whole, as it was set, also while it goes in.
  if (const std::string* held = numbrado::win32::HeldText(H(*this))) {
    text = *held;
    return;
  }
  const int length = GetWindowTextLengthA(H(*this));
  if (length <= 0) return;
  text.resize(static_cast<std::size_t>(length) + 1);
  const int got = ::GetWindowTextA(H(*this), text.data(), length + 1);
  text.resize(static_cast<std::size_t>(got > 0 ? got : 0));
}

bool CWnd::WindowTextEquals(const std::string& text) const {
  if (!m_hWnd) return text.empty();
  if (const std::string* held = numbrado::win32::HeldText(H(*this))) return *held == text;
  // Texts of another length differ: no need to fetch them.
  if (static_cast<std::size_t>(GetWindowTextLengthA(H(*this))) != text.size()) return false;
  return GetWindowTextA() == text;
}

void CWnd::SetWindowBatch(const std::shared_ptr<const numbrado::BatchText>& batch) {
  if (!m_hWnd) return;
  HWND self = H(*this);
  if (!numbrado::win32::IsReadOnlyEdit(self)) {
    if (batch && !WindowTextEquals(batch->Bytes())) SetWindowTextA(batch->Bytes());
    return;
  }
  const numbrado::SharedBatch* held = numbrado::win32::HeldBatch(self);
  if (!held || *held != batch) numbrado::win32::StartFeeding(self, batch);
}

bool CWnd::EnableWindow(bool enable) {
  return m_hWnd && ::EnableWindow(H(*this), enable ? TRUE : FALSE);
}

bool CWnd::IsWindowEnabled() const { return m_hWnd && ::IsWindowEnabled(H(*this)); }

bool CWnd::IsWindowVisible() const { return m_hWnd && ::IsWindowVisible(H(*this)); }

bool CWnd::IsIconic() const { return m_hWnd && ::IsIconic(H(*this)); }

CWnd CWnd::SetFocus() { return CWnd(m_hWnd ? ::SetFocus(H(*this)) : nullptr); }

bool CWnd::MakeTopMost() {
  if (!m_hWnd) return false;
  HWND self = H(*this);
  SetWindowLongPtrA(self, GWL_EXSTYLE, GetWindowLongPtrA(self, GWL_EXSTYLE) | WS_EX_TOPMOST);
  return SetWindowPos(self, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE) != FALSE;
}

CMenu CWnd::GetSystemMenu(bool revert) const {
  return CMenu(m_hWnd ? ::GetSystemMenu(H(*this), revert ? TRUE : FALSE) : nullptr);
}

void CWnd::SetIcon(IconHandle icon, bool bigIcon) {
  if (m_hWnd)
    SendMessageA(H(*this), WM_SETICON, bigIcon ? ICON_BIG : ICON_SMALL, reinterpret_cast<LPARAM>(icon));
}

void CWnd::PaintIconic(IconHandle icon) {
  if (!m_hWnd) return;
  HWND self = H(*this);
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(self, &paint);
  SendMessageA(self, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  RECT client;
  ::GetClientRect(self, &client);
  const int x = (client.right - client.left - GetSystemMetrics(SM_CXICON) + 1) / 2;
  const int y = (client.bottom - client.top - GetSystemMetrics(SM_CYICON) + 1) / 2;
  DrawIcon(dc, x, y, static_cast<HICON>(icon));
  EndPaint(self, &paint);
}

bool CMenu::AppendSeparator() {
  return m_hMenu && AppendMenuA(static_cast<HMENU>(m_hMenu), MF_SEPARATOR, 0, nullptr);
}

bool CMenu::AppendString(unsigned command, const std::string& text) {
  return m_hMenu && AppendMenuA(static_cast<HMENU>(m_hMenu), MF_STRING, command, text.c_str());
}

void CEdit::SetSel(int start, int end) {
  if (m_hWnd) SendMessageA(H(*this), EM_SETSEL, static_cast<WPARAM>(start), end);
}

// --- CComboBox: the CB_* messages ------------------------------------------

namespace {

LRESULT Send(const CWnd& wnd, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) {
  return wnd.m_hWnd ? SendMessageA(H(wnd), message, wParam, lParam) : CB_ERR;
}

// CB_ERRSPACE and other failures all read as kErr.
int Position(LRESULT result) { return result < 0 ? CComboBox::kErr : static_cast<int>(result); }

}  // namespace

int CComboBox::AddString(const std::string& text) {
  return Position(Send(*this, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
}

int CComboBox::GetCount() const { return Position(Send(*this, CB_GETCOUNT)); }

int CComboBox::SetItemData(int position, std::intptr_t data) {
  return Position(Send(*this, CB_SETITEMDATA, static_cast<WPARAM>(position), data));
}

std::intptr_t CComboBox::GetItemData(int position) const {
  return Send(*this, CB_GETITEMDATA, static_cast<WPARAM>(position));
}

int CComboBox::SetCurSel(int position) {
  return Position(Send(*this, CB_SETCURSEL, static_cast<WPARAM>(position)));
}

int CComboBox::GetCurSel() const { return Position(Send(*this, CB_GETCURSEL)); }

void CComboBox::GetLBText(int position, std::string& text) const {
  text.clear();
  const LRESULT length = Send(*this, CB_GETLBTEXTLEN, static_cast<WPARAM>(position));
  if (length < 0) return;
  std::string buffer(static_cast<std::size_t>(length) + 1, '\0');
  const LRESULT got =
      Send(*this, CB_GETLBTEXT, static_cast<WPARAM>(position), reinterpret_cast<LPARAM>(buffer.data()));
  if (got < 0) return;
  buffer.resize(static_cast<std::size_t>(got));
  text = std::move(buffer);
}

int CComboBox::SetDroppedWidth(int width) {
  return Position(Send(*this, CB_SETDROPPEDWIDTH, static_cast<WPARAM>(width)));
}
