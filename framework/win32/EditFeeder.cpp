#include "EditFeeder.h"

#include <chrono>
#include <map>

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

struct Fill {
  std::string text;
  std::size_t done = 0;  // bytes already in the control
};

std::map<HWND, Fill>& Fills() {
  static std::map<HWND, Fill> fills;
  return fills;
}

UINT_PTR g_timer = 0;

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

// Appends text[from, end) to the edit, leaving the user's view and selection
// where they were.
void Append(HWND hwnd, const std::string& text, std::size_t from, std::size_t end) {
  const std::string piece = text.substr(from, end - from);
  DWORD selStart = 0, selEnd = 0;
  SendMessageA(hwnd, EM_GETSEL, reinterpret_cast<WPARAM>(&selStart), reinterpret_cast<LPARAM>(&selEnd));
  const LRESULT firstVisible = SendMessageA(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0);
  const LRESULT linesBefore = SendMessageA(hwnd, EM_GETLINECOUNT, 0, 0);
  SendMessageA(hwnd, WM_SETREDRAW, FALSE, 0);
  const int length = GetWindowTextLengthA(hwnd);
  SendMessageA(hwnd, EM_SETSEL, static_cast<WPARAM>(length), length);
  SendMessageA(hwnd, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(piece.c_str()));
  SendMessageA(hwnd, EM_SETSEL, selStart, static_cast<LPARAM>(selEnd));
  const LRESULT scrolled = SendMessageA(hwnd, EM_GETFIRSTVISIBLELINE, 0, 0);
  if (scrolled != firstVisible)
    SendMessageA(hwnd, EM_LINESCROLL, 0, static_cast<LPARAM>(firstVisible - scrolled));
  SendMessageA(hwnd, WM_SETREDRAW, TRUE, 0);
  // Repaint only when the new lines can be on screen (no edit is that tall).
  constexpr LRESULT kTallestView = 200;
  if (linesBefore - firstVisible <= kTallestView) InvalidateRect(hwnd, nullptr, TRUE);
}

void CALLBACK Turn(HWND, UINT, UINT_PTR, DWORD) {
  const Clock::time_point end = Clock::now() + kTurn;
  auto& fills = Fills();
  for (auto it = fills.begin(); it != fills.end();) {
    Fill& fill = it->second;
    if (!IsWindow(it->first)) {
      it = fills.erase(it);
      continue;
    }
    while (fill.done < fill.text.size() && Clock::now() < end) {
      const std::size_t pieceEnd = PieceEnd(fill.text, fill.done);
      Append(it->first, fill.text, fill.done, pieceEnd);
      fill.done = pieceEnd;
      if (InputWaiting()) return;  // the next idle turn goes on
    }
    if (fill.done < fill.text.size()) return;
    it = fills.erase(it);
  }
  if (fills.empty() && g_timer) {
    KillTimer(nullptr, g_timer);
    g_timer = 0;
  }
}

}  // namespace

bool WantsFeeding(HWND hwnd, const std::string& text) {
  if (text.size() <= kDirectBytes || !hwnd) return false;
  char className[16] = {};
  GetClassNameA(hwnd, className, sizeof className);
  return lstrcmpiA(className, "Edit") == 0 && (GetWindowLongA(hwnd, GWL_STYLE) & ES_MULTILINE);
}

void StartFeeding(HWND hwnd, std::string text) {
  // Multi-line edits hold 30,000 characters unless told otherwise; inserts
  // (unlike SetWindowText) keep to that limit.
  SendMessageA(hwnd, EM_SETLIMITTEXT, 0, 0);
  const std::size_t first = PieceEnd(text, 0);
  SetWindowTextA(hwnd, text.substr(0, first).c_str());
  Fill& fill = Fills()[hwnd];
  fill.text = std::move(text);
  fill.done = first;
  // A thread timer: its ticks come only when no other message waits.
  if (!g_timer) g_timer = SetTimer(nullptr, 0, USER_TIMER_MINIMUM, &Turn);
}

void StopFeeding(HWND hwnd) { Fills().erase(hwnd); }

const std::string* FeedingText(HWND hwnd) {
  const auto it = Fills().find(hwnd);
  return it == Fills().end() ? nullptr : &it->second.text;
}

}  // namespace numbrado::win32
