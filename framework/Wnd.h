// Window handles in the manner of the platform class library: CRect, CWnd,
// CMenu, CEdit. A CWnd is a cheap, copyable handle to a window that the back
// end owns; an empty handle (m_hWnd == nullptr) makes every call do nothing
// and return false / 0 / an empty text.
//
// No toolkit type appears here: m_hWnd is the back end's own window handle
// (an HWND on Win32, a QWidget* on Qt) behind a void pointer. Functions
// marked [back end] are implemented by framework/qt or framework/win32.
//
// Names that windows.h turns into macros (SetWindowText, LoadIcon, WinHelp,
// GetProfileInt...) carry their 8-bit "A" form here, so that a Win32 back
// end that includes windows.h and app/ that does not see the same names.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace numbrado {
class BatchText;
}

// number * numerator / denominator, rounded to nearest with halves away from
// zero, as Windows' MulDiv: how dialog units and 96-DPI distances scale.
inline int AfxMulDiv(int number, int numerator, int denominator) {
  const long long product = static_cast<long long>(number) * numerator;
  const long long half = denominator / 2;
  return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

// Outer or client rectangle in pixels; right and bottom lie just outside.
struct CRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  friend bool operator==(const CRect&, const CRect&) = default;
};

// A width and a height in pixels.
struct CSize {
  int cx = 0;
  int cy = 0;
  friend bool operator==(const CSize&, const CSize&) = default;
};

// The back end's icon handle (HICON on Win32); from CWinApp::LoadIconA.
using IconHandle = void*;

// A menu that belongs to a window (its system menu). On desktops whose window
// manager owns the real system menu, the Qt back end shows these entries as
// the dialog's context menu. Chosen entries reach CDialog::OnSysCommand.
class CMenu {
 public:
  CMenu() = default;
  explicit CMenu(void* hMenu) : m_hMenu(hMenu) {}

  bool IsValid() const { return m_hMenu != nullptr; }
  bool AppendSeparator();                                  // [back end]
  bool AppendString(unsigned command, const std::string& text);  // [back end]

  void* m_hMenu = nullptr;
};

class CWnd {
 public:
  CWnd() = default;
  explicit CWnd(void* hWnd) : m_hWnd(hWnd) {}
  virtual ~CWnd() = default;
  CWnd(const CWnd&) = default;
  CWnd& operator=(const CWnd&) = default;

  void* GetSafeHwnd() const { return m_hWnd; }
  bool IsValid() const { return m_hWnd != nullptr; }

  // The whole desktop, for CenterWindow.  [back end]
  static CWnd GetDesktopWindow();

  // [back end] for all below.
  CWnd GetDlgItem(int id) const;  // empty handle when there is no such control
  int GetDlgCtrlID() const;       // -1 for none

  // Outer rectangle (frame and caption included) in screen coordinates.
  bool GetWindowRect(CRect* rect) const;
  // Client rectangle: left = top = 0, right and bottom the client size.
  bool GetClientRect(CRect* rect) const;
  // Screen to this window's client coordinates.
  void ScreenToClient(CRect* rect) const;
  // A top-level window: outer rectangle in screen coordinates. A child:
  // position in its parent's client area. Negative sizes are passed on.
  bool MoveWindow(int x, int y, int width, int height, bool repaint = true);
  bool MoveWindow(const CRect& rect, bool repaint = true) {
    return MoveWindow(rect.left, rect.top, rect.Width(), rect.Height(), repaint);
  }
  // Dots per inch the window is drawn at (96 is 100 %); pixel distances
  // written for 96 DPI scale by it. Qt's logical pixels scale by themselves,
  // so there it is always 96.  [back end]
  int GetDpiForWindow() const;
  // Centres on `alternateOwner` (GetDesktopWindow() for the desktop) or on
  // the owner / desktop when null; kept inside the nearest monitor's work
  // area; only the position changes.
  void CenterWindow(const CWnd* alternateOwner = nullptr);

  void SetWindowTextA(const std::string& text);
  void GetWindowTextA(std::string& text) const;
  std::string GetWindowTextA() const {
    std::string text;
    GetWindowTextA(text);
    return text;
  }
  // Whether the window's text is `text`, without a copy of a long one.  [back end]
  bool WindowTextEquals(const std::string& text) const;
  // A read-only output control holds the batch object itself, and leaves
  // the one it shows already as it is, with its view and selection; any
  // other window takes a copy of its bytes.  [back end]
  void SetWindowBatch(const std::shared_ptr<const numbrado::BatchText>& batch);

  // Returns whether the window was disabled before, as the platform does.
  bool EnableWindow(bool enable = true);
  bool IsWindowEnabled() const;
  bool IsWindowVisible() const;
  bool IsIconic() const;
  CWnd SetFocus();

  // Always on top of windows that are not topmost themselves (the topmost
  // extended style, then the topmost place in the z-order; no move, no size).
  bool MakeTopMost();

  // The window's system menu, invalid when it has none.
  CMenu GetSystemMenu(bool revert = false) const;
  // Big (ICON_BIG) or small (ICON_SMALL) icon of the window.
  void SetIcon(IconHandle icon, bool bigIcon);
  // Minimised painting: opens a paint context, erases the icon background
  // and draws the icon centred as the platform computes it. Empty where
  // minimised windows are not painted by the program (Qt).
  void PaintIconic(IconHandle icon);

  void* m_hWnd = nullptr;
};

// What the platform's read-only output control shows at most, and where
// the user finds numbrado-cli for a batch beyond it (to begin a sentence).
struct COutputBound {
  std::uint64_t textBytes = 0;
  const char* cli = "";
};
COutputBound AfxGetOutputBound();  // [back end]

// An edit control.
class CEdit : public CWnd {
 public:
  using CWnd::CWnd;
  CEdit() = default;
  explicit CEdit(const CWnd& wnd) : CWnd(wnd) {}
  // Selects characters start..end; end -1 means to the end.  [back end]
  void SetSel(int start, int end);
};
