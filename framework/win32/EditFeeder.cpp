#include "EditFeeder.h"

#include <commctrl.h>

#include <chrono>
#include <map>
#include <utility>

#include "Wnd.h"

namespace numbrado::win32 {
namespace {

using Clock = std::chrono::steady_clock;

// Texts up to this size go in at once: a screenful of lines or so.
constexpr std::size_t kDirectBytes = 8192;
// A piece: whole lines up to this size, or this much of one long line.
constexpr std::size_t kPieceBytes = 8192;
constexpr std::size_t kLongLinePieceBytes = 512;
// One idle turn works this long at most, then lets the loop look at input.
constexpr auto kTurn = std::chrono::milliseconds(20);
// Our subclass of a fed edit control.
constexpr UINT_PTR kSubclassId = 0x4E42;  // "NB"

struct Fill {
  SharedBatch batch;
  std::size_t done = 0;  // bytes already in the control; its size once it is over
  const std::string& Text() const { return batch->Bytes(); }
  bool Going() const { return done < batch->Size(); }
};

std::map<HWND, Fill>& Fills() {
  static std::map<HWND, Fill> fills;
  return fills;
}

UINT_PTR g_timer = 0;
// Set while the feeder itself changes a control's text.
bool g_feeding = false;

// The next piece from `from`: whole short lines up to kPieceBytes, or
// kLongLinePieceBytes of a long line (a long line that goes in whole costs
// the square of its length); never a CR LF torn apart.
std::size_t PieceEnd(const std::string& text, std::size_t from) {
  const std::size_t limit = std::min(text.size(), from + kPieceBytes);
  std::size_t end = from;
  while (end < limit) {
    const std::size_t lineEnd = text.find('\n', end);
    const std::size_t next = lineEnd == std::string::npos ? text.size() : lineEnd + 1;
    if (next - end > kLongLinePieceBytes) break;  // a long line comes next
    if (next > limit) return end > from ? end : next;
    end = next;
  }
  if (end > from) return end;
  std::size_t cut = std::min(text.size(), from + kLongLinePieceBytes);
  if (cut < text.size() && text[cut - 1] == '\r') ++cut;
  return cut;
}

bool InputWaiting() {
  // A wait of no time also reads the X server's events under Wine.
  return MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT & ~(QS_TIMER | QS_PAINT),
                                     MWMO_INPUTAVAILABLE) == WAIT_OBJECT_0;
}

void GetSel(HWND hwnd, DWORD& start, DWORD& end) {
  SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
}

// Appends text[from, end) to the edit, leaving the user's view and selection
// where they were; a selection of all there was grows to all there is.
void Append(HWND hwnd, const std::string& text, std::size_t from, std::size_t end) {
  const std::string piece = text.substr(from, end - from);
  DWORD selStart = 0, selEnd = 0;
  GetSel(hwnd, selStart, selEnd);
  const LRESULT firstVisible = SendMessageA(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0);
  const LRESULT linesBefore = SendMessageA(hwnd, EM_GETLINECOUNT, 0, 0);
  SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
  const int length = GetWindowTextLengthA(hwnd);
  const bool allSelected = selStart == 0 && length > 0 && selEnd == static_cast<DWORD>(length);
  SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(length), length);
  g_feeding = true;
  SendMessageA(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
  g_feeding = false;
  if (allSelected)
    SendMessageA(hwnd, EM_SETSEL, 0, -1);
  else
    SendMessageA(hwnd, EM_SETSEL, selStart, static_cast<LPARAM>(selEnd));
  const LRESULT scrolled = SendMessageA(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0);
  if (scrolled != firstVisible)
    SendMessageA(hwnd, EM_LINESCROLL, 0, static_cast<LPARAM>(firstVisible - scrolled));
  SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
  // Repaint only when the new lines can be on screen (no edit is that tall).
  constexpr LRESULT kTallestView = 200;
  if (linesBefore - firstVisible <= kTallestView) InvalidateRect(hwnd, nullptr, TRUE);
}

bool AnyGoing() {
  for (const auto& [hwnd, fill] : Fills())
    if (fill.Going()) return true;
  return false;
}

void CALLBACK Turn(HWND, UINT, UINT_PTR, DWORD) {
  const Clock::time_point end = Clock::now() + kTurn;
  auto& fills = Fills();
  for (auto it = fills.begin(); it != fills.end();) {
    if (!IsWindow(it->first)) {
      it = fills.erase(it);
      continue;
    }
    Fill& fill = it->second;
    while (fill.Going() && Clock::now() < end) {
      const std::size_t pieceEnd = PieceEnd(fill.Text(), fill.done);
      Append(it->first, fill.Text(), fill.done, pieceEnd);
      fill.done = pieceEnd;
      if (InputWaiting()) return;  // the next idle turn goes on
    }
    if (fill.Going()) return;
    ++it;
  }
  if (!AnyGoing() && g_timer) {
    KillTimer(nullptr, g_timer);
    g_timer = 0;
  }
}

// WM_COPY while a fill goes on: a selection of all there is so far stands
// for the whole text, which goes on the clipboard as the edit control puts
// its own (CF_UNICODETEXT). False when the control's own copy is right.
bool CopyWholeText(HWND hwnd) {
  const auto it = Fills().find(hwnd);
  if (it == Fills().end() || !it->second.Going()) return false;
  DWORD start = 0, end = 0;
  GetSel(hwnd, start, end);
  if (start != 0 || end == 0 || end != static_cast<DWORD>(GetWindowTextLengthA(hwnd))) return false;
  const std::string& text = it->second.Text();
  // Nothing at all rather than a part when the clipboard cannot be had.
  if (!OpenClipboard(hwnd)) return true;
  EmptyClipboard();
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(CP_ACP, 0, text.data(), size, nullptr, 0);
  if (HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (static_cast<SIZE_T>(wide) + 1) * sizeof(WCHAR))) {
    auto* chars = static_cast<WCHAR*>(GlobalLock(memory));
    MultiByteToWideChar(CP_ACP, 0, text.data(), size, chars, wide);
    chars[wide] = 0;
    GlobalUnlock(memory);
    if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  }
  CloseClipboard();
  return true;
}

// Whether `message` changes the text of the edit: programs can always do it,
// the user only while the edit is not read-only.
bool ChangesText(HWND hwnd, UINT message, WPARAM wParam) {
  switch (message) {
    case WM_SETTEXT:
    case EM_REPLACESEL:
    case EM_SETHANDLE:
      return true;
    case WM_CHAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
      return !(GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY);
    case WM_KEYDOWN:
      return (wParam == VK_DELETE || wParam == VK_BACK) &&
             !(GetWindowLongA(hwnd, GWL_STYLE) & ES_READONLY);
    default:
      return false;
  }
}

LRESULT CALLBACK FedEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR) {
  if (message == WM_COPY && CopyWholeText(hwnd)) return 0;
  if (message == WM_NCDESTROY) {
    Fills().erase(hwnd);
    RemoveWindowSubclass(hwnd, &FedEditProc, kSubclassId);
  } else if (!g_feeding && ChangesText(hwnd, message, wParam)) {
    // Someone else's text from now on: the fill ends, nothing is held.
    Fills().erase(hwnd);
  }
  return DefSubclassProc(hwnd, message, wParam, lParam);
}

}  // namespace

bool IsReadOnlyEdit(HWND hwnd) {
  if (!hwnd) return false;
  char className[16] = {};
  GetClassNameA(hwnd, className, sizeof className);
  const LONG style = GetWindowLongA(hwnd, GWL_STYLE);
  return lstrcmpiA(className, "Edit") == 0 && (style & ES_MULTILINE) && (style & ES_READONLY);
}

bool WantsFeeding(HWND hwnd, const std::string& text) {
  return text.size() > kDirectBytes && IsReadOnlyEdit(hwnd);
}

void StartFeeding(HWND hwnd, SharedBatch text) {
  if (!text) text = EmptyBatch();
  SetWindowSubclass(hwnd, &FedEditProc, kSubclassId, 0);
  // Multi-line edits hold 30,000 characters unless told otherwise; inserts
  // (unlike SetWindowText) keep to that limit.
  SendMessageA(hwnd, EM_SETLIMITTEXT, 0, 0);
  const std::string& bytes = text->Bytes();
  const std::size_t first = bytes.size() <= kDirectBytes ? bytes.size() : PieceEnd(bytes, 0);
  g_feeding = true;
  SetWindowTextA(hwnd, bytes.substr(0, first).c_str());
  g_feeding = false;
  Fill& fill = Fills()[hwnd];
  fill.batch = std::move(text);
  fill.done = first;
  // A thread timer: its ticks come only when no other message waits.
  if (fill.Going() && !g_timer) g_timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &Turn);
}

void StopFeeding(HWND hwnd) { Fills().erase(hwnd); }

const std::string* FeedingText(HWND hwnd) {
  const auto it = Fills().find(hwnd);
  return it == Fills().end() || !it->second.Going() ? nullptr : &it->second.Text();
}

const SharedBatch* HeldBatch(HWND hwnd) {
  const auto it = Fills().find(hwnd);
  return it == Fills().end() ? nullptr : &it->second.batch;
}

const std::string* HeldText(HWND hwnd) {
  const SharedBatch* held = HeldBatch(hwnd);
  return held ? &(*held)->Bytes() : nullptr;
}

}  // namespace numbrado::win32

// On this back end the output control is the read-only edit. The installer
// puts numbrado-cli.exe into the bin folder of the program's folder, which
// is not on the PATH.
COutputBound AfxGetOutputBound() {
  return {numbrado::win32::kMaxBatchBytes,
          "numbrado-cli.exe, in the bin folder where Numbrado is installed "
          "(C:\\Program Files\\Numbrado\\bin by default),"};
}
