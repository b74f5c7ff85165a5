// Internals of the Win32 back end, shared by its sources and its tests.
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>
#include <vector>

#include "DialogTemplates.h"
#include "Dialog.h"

// The window side of one modal run of a CDialog.
struct DialogImpl {
  HWND hwnd = nullptr;
  bool ended = false;
  int result = -1;
  bool defaultRequested = false;  // set by the base handlers that want DefDlgProc
};

// The dialogs running now: their dialog procedure, and which one a window
// or the F1 key belongs to.
class RunningDialogs {
 public:
  // The dialog procedure of every CDialog: lParam of WM_INITDIALOG is the
  // CDialog.
  static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  // The running CDialog behind a window, or nullptr (message boxes and
  // windows of other code are not ours).
  static CDialog* FromHandle(HWND hwnd);
  // Help for the dialog that holds the focus (or the given one): F1.
  static void RouteHelp(CDialog& dialog);
  // The window of the innermost running dialog, or nullptr.
  static HWND InnermostDialogWindow();
  // The modal loop of `dialog`, whose window is `hwnd`.
  static void RunModalLoop(CDialog& dialog, HWND hwnd);
};

namespace numbrado::win32 {

// An in-memory dialog template (DLGTEMPLATEEX for extended tables, DLGTEMPLATE
// otherwise) made from a res/ table, as the resource compiler would make it.
std::vector<WORD> BuildDialogTemplate(const res::DialogTemplate& tmpl);

// The help file beside the executable: its full path with the extension
// replaced by ".HLP" (appended when the file name has none).
std::string HelpFilePathFromModulePath(const std::string& modulePath);

// The running executable's full path.
std::string ModulePath();

}  // namespace numbrado::win32
