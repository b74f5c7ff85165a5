// The application object, start-up, message box and message pump, in the
// manner of the platform class library (CWinApp, AfxWinMain, AfxMessageBox).
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "PumpThrottle.h"
#include "Wnd.h"

namespace numbrado {
class ProfileStore;
}

class CWinApp {
 public:
  // Without a name, start-up takes the executable's file name without folder
  // and extension. There is one application object at a time.
  explicit CWinApp(const char* appName = nullptr);
  virtual ~CWinApp();
  CWinApp(const CWinApp&) = delete;
  CWinApp& operator=(const CWinApp&) = delete;

  // true: run the platform's message loop afterwards; false: end.
  virtual bool InitInstance() { return false; }
  virtual int ExitInstance() { return 0; }

  // Nothing to do on desktops that draw dialogs three-dimensionally already.
  bool Enable3dControlsStatic() { return true; }
  // Selects the per-user profile under the company key and the application
  // name: the registry on Win32, an INI file under the user's configuration
  // folder with Qt.  [back end]
  void SetRegistryKey(const std::string& company);
  // Uses `store` (not owned) as the profile from now on; for tests.
  void SetProfileStore(numbrado::ProfileStore* store) { m_pProfile = store; }
  // The profile in use, the dialogs' one way to it; one that reads
  // defaults and loses writes until a profile is selected.
  numbrado::ProfileStore& GetProfile();

  // Icon resource `id` (128); loaded once, never destroyed.  [back end]
  IconHandle LoadIconA(int id);

  // The help command (F1) for `topic`: the Windows help engine on Win32, a
  // short non-modal help window with Qt.  [back end]
  virtual void WinHelpA(unsigned topic);

  const std::string& GetAppName() const { return m_strAppName; }
  void SetAppName(const std::string& name) { m_strAppName = name; }

  // The program's main window while it exists; the modal run of that dialog
  // clears it when the window is destroyed.
  CWnd* m_pMainWnd = nullptr;

 private:
  std::string m_strAppName;
  numbrado::ProfileStore* m_pProfile = nullptr;
  std::unique_ptr<numbrado::ProfileStore> m_ownedProfile;
};

// The application object, or nullptr.
CWinApp* AfxGetApp();
// The application's profile; without an application, one that reads defaults
// and loses writes.
numbrado::ProfileStore& AfxGetProfile();

// The platform's start-up: sets the toolkit up, names the application after
// the executable (unless it was constructed with a name), calls
// InitInstance, runs a message loop only when it returned true, then
// ExitInstance. Returns the exit status.  [back end]
int AfxWinMain(int argc, char* argv[]);

// The button bits of a message box (MB_OK).
inline constexpr unsigned kMbOk = 0x0000;

// Modal message box captioned with the application's name; an OK box that
// names no icon gets the exclamation icon. Disables the active dialog while
// it is up. Returns the button pressed (kIdOk).  [back end]
int AfxMessageBox(const std::string& text, unsigned type = kMbOk, unsigned helpContext = 0);

// Busy-mode pump. How often a busy batch may look whether messages wait:
// a look costs what it costs on this platform.  [back end]
numbrado::PumpThrottle::Pace AfxBusyPumpPace();
// Whether input or painting may be waiting for the program's windows: a
// queue look, or yes where the toolkit cannot tell. Called at the pace of
// AfxBusyPumpPace.  [back end]
bool AfxMessagesMayBeWaiting();
// Dispatches every waiting message of the main window (every window of the
// thread when there is none) until none is left; no dialog-key handling, no
// idle work.  [back end]
void AfxPumpMessages();
