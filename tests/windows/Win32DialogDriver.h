// Driving real Win32 dialogs from a test: the dialog runs modally in its own
// loop, and the test's steps run one per timer tick, so that the messages a
// step posts are handled by that loop before the next step. Message boxes
// and nested dialogs are answered by a watcher on the same timer.
#pragma once

#include <gtest/gtest.h>

#include "Win32Backend.h"

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "Afx.h"
#include "MemoryProfileStore.h"

namespace numbrado::wintest {

// The application object of a test: an in-memory profile, help recorded.
class TestApp : public CWinApp {
 public:
  TestApp() : CWinApp("Numbrado") { SetProfileStore(&profile); }
  void WinHelpA(unsigned topic) override { helpTopics.push_back(topic); }

  MemoryProfileStore profile;
  std::vector<unsigned> helpTopics;
};

struct ShownBox {
  std::string caption;
  std::string text;
  bool exclamation = false;
  HWND owner = nullptr;
  bool ownerIsRunDialog = false;  // the dialog the driver runs
  bool ownerEnabled = true;       // while the box was up
};

inline std::string WindowText(HWND hwnd) { return CWnd(hwnd).GetWindowTextA(); }

inline std::string ClassName(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

class ModalDriver {
 public:
  using Step = std::function<void(HWND dialog)>;

  // Runs `dialog` modally; each step runs once the loop is idle, in order,
  // the first once the dialog is active and has given a control the focus.
  // Whatever is still open after the last step is cancelled; a run that
  // outlives `limit` is cancelled and fails the test. What was shown stays
  // in `boxes` and `dialogs` until cleared.
  std::intptr_t Run(CDialog& dialog, std::vector<Step> steps,
                    std::chrono::seconds limit = std::chrono::seconds(30)) {
    dialog_ = &dialog;
    steps_ = std::move(steps);
    next_ = 0;
    running_ = cancelled_ = timedOut_ = false;
    answered_.clear();
    deadline_ = std::chrono::steady_clock::now() + limit;
    current_ = this;
    const UINT_PTR timer = SetTimer(nullptr, 0, 5, &ModalDriver::OnTimer);
    const std::intptr_t result = dialog.DoModal();
    KillTimer(nullptr, timer);
    current_ = nullptr;
    return result;
  }

  std::vector<ShownBox> boxes;        // message boxes, in the order shown
  std::vector<std::string> dialogs;   // captions of nested dialogs of ours
  // What to do with a nested dialog of ours (the About box): cancel it.
  std::function<void(HWND)> onDialog = [](HWND hwnd) { PostMessageA(hwnd, WM_COMMAND, IDCANCEL, 0); };

 private:
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    if (current_) current_->Tick();
  }

  void Tick() {
    std::erase_if(answered_, [](HWND hwnd) { return !IsWindow(hwnd); });  // handles get reused
    AnswerMessageBoxes();
    HWND main = static_cast<HWND>(dialog_->GetSafeHwnd());
    if (!main) return;
    HWND innermost = RunningDialogs::InnermostDialogWindow();
    if (innermost && innermost != main && answered_.insert(innermost).second) {
      dialogs.push_back(WindowText(innermost));
      onDialog(innermost);
    }
    if (std::chrono::steady_clock::now() > deadline_) {
      if (!timedOut_) ADD_FAILURE() << "the dialog was still running at the time limit";
      timedOut_ = true;
      if (innermost) PostMessageA(innermost, WM_COMMAND, IDCANCEL, 0);
      return;
    }
    if (running_ || innermost != main) return;
    // Steps press keys: the first waits until Wine has activated the dialog,
    // which a loaded machine can deliver after the loop is first idle.
    if (next_ == 0 && (GetActiveWindow() != main || !GetFocus())) return;
    running_ = true;
    if (next_ < steps_.size()) {
      steps_[next_++](main);
    } else if (!cancelled_) {
      cancelled_ = true;
      PostMessageA(main, WM_COMMAND, IDCANCEL, 0);
    }
    running_ = false;
  }

  // A message box is a dialog window of this thread that is none of ours.
  void AnswerMessageBoxes() {
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hwnd, LPARAM list) -> BOOL {
          reinterpret_cast<std::vector<HWND>*>(list)->push_back(hwnd);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    for (HWND hwnd : windows) {
      if (ClassName(hwnd) != "#32770" || !IsWindowVisible(hwnd)) continue;
      if (RunningDialogs::FromHandle(hwnd) || !answered_.insert(hwnd).second) continue;
      ShownBox box;
      box.caption = WindowText(hwnd);
      box.text = WindowText(GetDlgItem(hwnd, 0xFFFF));
      const HICON exclamation = LoadIconA(nullptr, MAKEINTRESOURCEA(32515));  // IDI_EXCLAMATION, shared
      for (HWND child = GetWindow(hwnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        if (ClassName(child) == "Static" && (GetWindowLongA(child, GWL_STYLE) & 0x1F) == SS_ICON)
          box.exclamation |= reinterpret_cast<HICON>(SendMessageA(child, STM_GETICON, 0, 0)) == exclamation;
      }
      box.owner = GetWindow(hwnd, GW_OWNER);
      box.ownerIsRunDialog = box.owner && box.owner == static_cast<HWND>(dialog_->GetSafeHwnd());
      box.ownerEnabled = box.owner && IsWindowEnabled(box.owner);
      boxes.push_back(box);
      PostMessageA(hwnd, WM_COMMAND, IDOK, 0);
    }
  }

  static inline ModalDriver* current_ = nullptr;
  CDialog* dialog_ = nullptr;
  std::vector<Step> steps_;
  std::size_t next_ = 0;
  bool running_ = false;
  bool cancelled_ = false;
  bool timedOut_ = false;
  std::chrono::steady_clock::time_point deadline_;
  std::set<HWND> answered_;
};

}  // namespace numbrado::wintest
