// Start-up, registry profile, icon, help, message box and busy-mode pump.
#include "Win32Backend.h"  // windows.h before commctrl.h

#include <commctrl.h>

#include <chrono>
#include <map>
#include <memory>

#include "ApplicationName.h"
#include "RegistryProfileStore.h"
#include "WinApp.h"

using namespace numbrado::win32;

namespace {

// What the platform says when the help engine cannot be started.
constexpr const char* kHelpLaunchFailed = "Failed to launch help.";

HWND MainWindow() {
  CWinApp* app = AfxGetApp();
  return app && app->m_pMainWnd ? static_cast<HWND>(app->m_pMainWnd->m_hWnd) : nullptr;
}

// A new modal box belongs to the innermost running dialog, else the main window.
HWND ModalOwner() {
  HWND owner = RunningDialogs::InnermostDialogWindow();
  return owner ? owner : MainWindow();
}

}  // namespace

void CWinApp::SetRegistryKey(const std::string& company) {
  m_ownedProfile = std::make_unique<numbrado::RegistryProfileStore>(company, m_strAppName);
  m_pProfile = m_ownedProfile.get();
}

IconHandle CWinApp::LoadIconA(int id) {
  // Loaded once and kept for the whole run, as the dialogs expect.
  static std::map<int, HICON> loaded;
  auto [it, inserted] = loaded.try_emplace(id, nullptr);
  if (inserted) it->second = ::LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
  return it->second;
}

void CWinApp::WinHelpA(unsigned topic) {
  const std::string helpFile = HelpFilePathFromModulePath(ModulePath());
  if (!::WinHelpA(ModalOwner(), helpFile.c_str(), HELP_CONTEXT, topic))
    AfxMessageBox(kHelpLaunchFailed, kMbOk);
}

int AfxMessageBox(const std::string& text, unsigned type, unsigned) {
  // An OK box that names no icon warns.
  if ((type & MB_ICONMASK) == 0 && (type & MB_TYPEMASK) == MB_OK) type |= MB_ICONEXCLAMATION;
  CWinApp* app = AfxGetApp();
  const std::string caption = app ? app->GetAppName() : std::string();
  // With an owner, the box disables it while it is up and stays above it.
  return MessageBoxA(ModalOwner(), text.c_str(), caption.c_str(), type);
}

numbrado::PumpThrottle::Pace AfxBusyPumpPace() {
  // Asking the queue is a trip to the window server (some 35 us under Wine,
  // against a fraction of a microsecond for a draw). A busy batch asks after
  // every few numbers, so the queue is looked at once per screen frame at
  // most: input waits no longer than that, and the batch keeps its speed.
  return {1, std::chrono::milliseconds(15)};
}

bool AfxMessagesMayBeWaiting() {
  // A wait of no time rather than GetQueueStatus: under Wine only a wait (or
  // a peek) reads the X server's events into the queue, so a status look
  // alone never sees a click, a key or a window manager's ping.
  return MsgWaitForMultipleObjectsEx(0, nullptr, 0, QS_ALLINPUT, MWMO_INPUTAVAILABLE) ==
         WAIT_OBJECT_0;
}

void AfxPumpMessages() {
  MSG msg;
  // The main window is looked up afresh each time: a handler may end it.
  while (PeekMessageA(&msg, MainWindow(), 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

int AfxWinMain(int, char*[]) {
  // Version 6 of the common controls (the manifest asks for them) draws the
  // dialogs in the system's current style.
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);

  CWinApp* app = AfxGetApp();
  if (!app) return 1;
  if (app->GetAppName().empty()) app->SetAppName(numbrado::ApplicationNameFromPath(ModulePath()));

  if (app->InitInstance()) {
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return app->ExitInstance();
}
