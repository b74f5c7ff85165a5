// Numbrado.exe itself, started as a user starts it, under Wine: its profile in
// the registry under its own file name, its version resource, its help path.
#include <gtest/gtest.h>

#include "Win32Backend.h"

#include <string>
#include <vector>

#include "resource.h"

namespace {

// Read and write together: the same mask opens the parent key for deletion and creates the keys
// that Write fills.
constexpr REGSAM kAccess = KEY_READ | KEY_WRITE;

// The program as the build made it, as a Windows path on Wine's Z: drive.
std::string ProgramPath() {
  // The macro must be a string literal, since the drive prefix is joined to it at compile time. A
  // build path /b/x.exe becomes Z:/b/x.exe here, and the loop turns it into Z:\b\x.exe.
  std::string path = "Z:" NUMBRADO_EXE;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// Relative to HKEY_CURRENT_USER. The name is the program's file name without .exe, so a test picks
// its key by naming the copy it starts.
std::string AppKey(const std::string& name) { return "software\\Quillmoor\\" + name; }

// Results are ignored on purpose: a key that is not there is as good as a deleted one, so a test
// can call this before its first run as well as after its last.
void DeleteAppKey(const std::string& name) {
  HKEY company = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, "software\\Quillmoor", 0, kAccess, &company) != ERROR_SUCCESS) return;
  // The subkeys and values go first, because RegDeleteKeyA refuses a key that still has subkeys.
  RegDeleteTreeA(company, name.c_str());
  RegDeleteKeyA(company, name.c_str());
  RegCloseKey(company);
}

// Opens and does not create, so that asking cannot bring the key into being.
bool KeyExists(const std::string& path) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  RegCloseKey(key);
  return true;
}

DWORD ValueCount(const std::string& path) {
  HKEY key = nullptr;
  // The answer for a key that cannot be opened. It is not 0, so a test that expects an empty key
  // fails when the key is missing.
  DWORD values = 99;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return values;
  RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &values, nullptr, nullptr, nullptr, nullptr);
  RegCloseKey(key);
  return values;
}

// The stored DWORD as a signed number; `missing` when there is none.
long Value(const std::string& path, const char* name, long missing = -999) {
  DWORD data = 0, size = sizeof data, type = 0;
  // Every type is let through and checked afterwards. A value of another type, or one longer than
  // four bytes, ends as `missing` just like an absent one.
  if (RegGetValueA(HKEY_CURRENT_USER, path.c_str(), name, RRF_RT_ANY, &type, &data, &size) != ERROR_SUCCESS ||
      type != REG_DWORD)
    return missing;
  // The 32-bit step brings the sign back: a stored 0xFFFF8AD0 reads as -30000.
  return static_cast<long>(static_cast<std::int32_t>(data));
}

// Creates the whole path, missing parents included, so a section can be written before its
// application key exists. A failed ASSERT leaves this helper but not the calling test, which goes
// on, marked as failed.
void Write(const std::string& path, const char* name, std::int32_t value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, kAccess,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  // Negative numbers wrap to their 32-bit pattern, -1 to 0xFFFFFFFF; Value turns them back.
  const auto bits = static_cast<DWORD>(value);
  RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&bits), sizeof bits);
  RegCloseKey(key);
}

// Sends WM_GETTEXT itself because GetWindowTextA does not ask a control in another process for its
// text. A hung program or a wait over 5 s leaves the zeroed buffer, so the result is empty; longer
// texts are cut at 4095 characters.
std::string Text(HWND hwnd) {
  char text[4096] = {};
  SendMessageTimeoutA(hwnd, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, 5000, nullptr);
  return text;
}

// One run of the program: started, its picker found, ended by the test.
class ProgramRun {
 public:
  explicit ProgramRun(const std::string& exe, const std::string& arguments = "") {
    // The quotes keep a path with spaces together as the first argument.
    std::string commandLine = "\"" + exe + "\" " + arguments;
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // CreateProcessA takes a writable command line, hence data() of a local string and not a
    // constant.
    started_ = CreateProcessA(exe.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              &startup, &process_) != FALSE;
    // picker_ stays null here, as it does when the wait below runs out, so a test must check
    // Picker() before it uses the run.
    if (!started_) return;
    for (int i = 0; i < 400 && !picker_; ++i) {  // 20 s at most
      EnumWindows(&ProgramRun::Look, reinterpret_cast<LPARAM>(this));
      if (!picker_) Sleep(50);
    }
  }
  // Ends a program that is still running, as after a failed ASSERT, so that no window outlives its
  // test. The handles are closed last because the wait and the termination need them.
  ~ProgramRun() {
    if (!started_) return;
    // A wait of 0 ms just asks whether the process has ended.
    if (WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT) TerminateProcess(process_.hProcess, 1);
    CloseHandle(process_.hThread);
    CloseHandle(process_.hProcess);
  }
  // A copy would close the same two handles a second time.
  ProgramRun(const ProgramRun&) = delete;
  ProgramRun& operator=(const ProgramRun&) = delete;

  HWND Picker() const { return picker_; }
  DWORD ProcessId() const { return process_.dwProcessId; }
  std::string Field(int id) const { return Text(GetDlgItem(picker_, id)); }
  // Ends the program by `message` to the picker; true when it ended.
  bool End(UINT message, WPARAM wParam) {
    // Posted, so the message passes through the program's own message loop, where dialog keys such
    // as Alt+C are handled, and the test is not held inside the call while the program shuts down.
    PostMessageA(picker_, message, wParam, 0);
    return WaitForSingleObject(process_.hProcess, 20000) == WAIT_OBJECT_0;
  }

 private:
  // Called by EnumWindows for one top-level window after another; FALSE stops the search. The
  // process id keeps out the picker of another run, and the visibility test keeps out a window
  // that is created but not yet shown.
  static BOOL CALLBACK Look(HWND hwnd, LPARAM self) {
    auto* run = reinterpret_cast<ProgramRun*>(self);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char caption[32] = {};
    GetWindowTextA(hwnd, caption, sizeof caption);
    if (pid == run->process_.dwProcessId && std::string(caption) == "Sortilex" && IsWindowVisible(hwnd)) {
      run->picker_ = hwnd;
      return FALSE;
    }
    return TRUE;
  }

  bool started_ = false;
  PROCESS_INFORMATION process_{};
  HWND picker_ = nullptr;
};

// The program under a name of this test's own, so that runs side by side
// never share a profile key.
std::string CopyUnderName(const std::string& name) {
  // The caller puts a process id into the name and deletes the file once the program has ended.
  // FALSE in the copy call overwrites a file left by an earlier run.
  char temp[MAX_PATH];
  GetTempPathA(MAX_PATH, temp);
  const std::string copy = std::string(temp) + name + ".exe";
  CopyFileA(ProgramPath().c_str(), copy.c_str(), FALSE);
  return copy;
}

TEST(NumbradoExe, UnderItsDeliveredNameCloseSavesUnderTheNumbradoKey) {
  // Without stored values the program shows its defaults, which the three field checks below rely
  // on.
  DeleteAppKey("Numbrado");
  ProgramRun run(ProgramPath(), "arguments are ignored");
  ASSERT_NE(run.Picker(), nullptr) << "no picker window from " << ProgramPath();
  EXPECT_EQ(run.Field(IDC_PICKS), "6");
  EXPECT_EQ(run.Field(IDC_POOL), "60");
  EXPECT_EQ(run.Field(IDC_TICKETS), "1");
  RECT window;
  // Taken before the program ends, since the window is gone afterwards and the saved numbers need
  // something to be compared with.
  GetWindowRect(run.Picker(), &window);
  ASSERT_TRUE(run.End(WM_COMMAND, IDOK));  // "&Close"

  const std::string key = AppKey("Numbrado");
  EXPECT_EQ(Value(key, "Lottery"), 0);
  EXPECT_EQ(Value(key, "Algorithm"), 1);
  EXPECT_EQ(Value(key, "Polls"), 1);
  // The rectangle has a subkey of its own below the settings.
  const std::string section = key + "\\NumbradoDlg.cpp";
  EXPECT_EQ(Value(section, "left"), window.left);
  EXPECT_EQ(Value(section, "top"), window.top);
  EXPECT_EQ(Value(section, "right"), window.right);
  EXPECT_EQ(Value(section, "bottom"), window.bottom);
}

TEST(NumbradoExe, AnotherFileNameKeepsItsOwnKeyAndCancelWritesNothing) {
  const std::string name = "Renamed" + std::to_string(GetCurrentProcessId());
  DeleteAppKey(name);
  const std::string copy = CopyUnderName(name);
  {
    // The inner block destroys the run before the file is deleted; Windows does not delete the
    // file of a running program.
    ProgramRun run(copy);
    ASSERT_NE(run.Picker(), nullptr);
    ASSERT_TRUE(run.End(WM_CLOSE, 0));  // the close box
  }
  DeleteFileA(copy.c_str());
  // The first start leaves its keys behind, empty: even reading creates them.
  EXPECT_TRUE(KeyExists(AppKey(name)));
  EXPECT_TRUE(KeyExists(AppKey(name) + "\\NumbradoDlg.cpp"));
  // Together with the two checks that the keys exist, this tells an empty key from a missing one:
  // ValueCount gives 99 for the latter.
  EXPECT_EQ(ValueCount(AppKey(name)), 0u);
  EXPECT_EQ(ValueCount(AppKey(name) + "\\NumbradoDlg.cpp"), 0u);
  DeleteAppKey(name);
}

TEST(NumbradoExe, StartsFromTheStoredSettingsAndRectangle) {
  const std::string name = "Restored" + std::to_string(GetCurrentProcessId());
  DeleteAppKey(name);
  const std::string key = AppKey(name);
  Write(key, "Lottery", -1);  // beyond the list: the last lottery
  Write(key, "Algorithm", 2);
  Write(key, "Polls", 3);
  // 700 by 400 pixels and clear of the screen's corner, so a default place or size would show up
  // as a difference.
  const RECT saved{30, 40, 730, 440};
  Write(key + "\\NumbradoDlg.cpp", "left", saved.left);
  Write(key + "\\NumbradoDlg.cpp", "top", saved.top);
  Write(key + "\\NumbradoDlg.cpp", "right", saved.right);
  Write(key + "\\NumbradoDlg.cpp", "bottom", saved.bottom);
  const std::string copy = CopyUnderName(name);
  {
    ProgramRun run(copy);
    ASSERT_NE(run.Picker(), nullptr);
    EXPECT_EQ(run.Field(IDC_PICKS), "6");
    EXPECT_EQ(run.Field(IDC_POOL), "69");
    EXPECT_EQ(run.Field(IDC_TICKETS), "3");
    RECT window;
    GetWindowRect(run.Picker(), &window);
    EXPECT_TRUE(EqualRect(&window, &saved)) << window.left << ',' << window.top << ',' << window.right << ','
                                            << window.bottom;
    const std::string output = run.Field(IDC_OUTPUT);
    // One line end for each ticket: the stored Polls value 3 appears in the tickets field and as
    // three lines of output.
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 3);
    ASSERT_TRUE(run.End(WM_COMMAND, IDOK));
  }
  DeleteFileA(copy.c_str());
  // Close stores the selection really in use: the -1 written above comes back as 16, while the
  // valid values come back unchanged.
  EXPECT_EQ(Value(key, "Lottery"), 16);
  EXPECT_EQ(Value(key, "Algorithm"), 2);
  EXPECT_EQ(Value(key, "Polls"), 3);
  DeleteAppKey(name);
}

std::string Describe(const RECT& r) {
  return std::to_string(r.left) + ',' + std::to_string(r.top) + ',' + std::to_string(r.right) + ',' +
         std::to_string(r.bottom);
}

// The work area of the monitor that `window` is on holds it whole.
void ExpectOnItsScreen(HWND window) {
  // A null window ends this helper here, before the calls below would work on it.
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(IsWindowVisible(window));
  RECT rect, inside;
  GetWindowRect(window, &rect);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The nearest monitor is found even for a window that lies off every screen, so the failure
  // message can still show both rectangles.
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
  // The common part equals the window's rectangle just when no edge sticks out. A window wholly
  // outside gives an empty rectangle, which differs too.
  IntersectRect(&inside, &rect, &monitor.rcWork);
  EXPECT_TRUE(EqualRect(&inside, &rect)) << Describe(rect) << " on " << Describe(monitor.rcWork);
}

// A visible window of the process with this caption, waited for up to 10 s.
HWND WaitForWindow(DWORD pid, const char* caption) {
  // The callback is a lambda without captures, as EnumWindows needs a plain function pointer; what
  // it looks for and what it finds travel through this struct.
  struct Look {
    DWORD pid;
    const char* caption;
    HWND found = nullptr;
  } look{pid, caption};
  for (int i = 0; i < 200 && !look.found; ++i) {
    EnumWindows(
        [](HWND hwnd, LPARAM param) -> BOOL {
          auto* l = reinterpret_cast<Look*>(param);
          DWORD owner = 0;
          GetWindowThreadProcessId(hwnd, &owner);
          char text[64] = {};
          GetWindowTextA(hwnd, text, sizeof text);
          // TRUE goes on to the next window. Captions over 63 characters arrive cut and so do not
          // match.
          if (owner != l->pid || !IsWindowVisible(hwnd) || std::string(text) != l->caption) return TRUE;
          l->found = hwnd;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&look));
    if (!look.found) Sleep(50);
  }
  // Null when the time ran out; the caller has to check.
  return look.found;
}

// The same four value names serve both dialogs: the picker's lie in its section, the About box's
// directly in the application key.
void WriteRect(const std::string& path, const RECT& r) {
  Write(path, "left", r.left);
  Write(path, "top", r.top);
  Write(path, "right", r.right);
  Write(path, "bottom", r.bottom);
}

// Rectangles that cannot be seen or used, as a damaged profile or a lost
// monitor leaves them: each dialog opens whole on a screen, takes its keys,
// and Close saves where the picker really was.
const RECT kDamaged[] = {
    {100, 100, 101, 101},           // 1 x 1
    {100, 100, 600, 120},           // 500 x 20
    {100, 100, 102, 500},           // 2 px wide
    {5000, 5000, 5700, 5400},       // far off to the lower right
    {-30000, -30000, -29300, -29600},
};

TEST(NumbradoExe, ADamagedPickerRectangleOpensOnTheScreenAndAltCSavesTheRealOne) {
  const std::string name = "Damaged" + std::to_string(GetCurrentProcessId());
  const std::string section = AppKey(name) + "\\NumbradoDlg.cpp";
  const std::string copy = CopyUnderName(name);
  for (const RECT& damaged : kDamaged) {
    SCOPED_TRACE(Describe(damaged));
    // Each row starts from a clean key, so a good rectangle saved by the row before cannot hide a
    // failure.
    DeleteAppKey(name);
    WriteRect(section, damaged);
    ProgramRun run(copy);
    ASSERT_NE(run.Picker(), nullptr);
    ExpectOnItsScreen(run.Picker());
    RECT window;
    GetWindowRect(run.Picker(), &window);
    ASSERT_TRUE(run.End(WM_SYSCHAR, 'c'));  // Alt+C: "&Close"
    // Read after the program has ended, when saving is over. A value that was not written reads as
    // -999 and fails the comparison.
    const RECT saved{Value(section, "left"), Value(section, "top"), Value(section, "right"),
                     Value(section, "bottom")};
    EXPECT_TRUE(EqualRect(&saved, &window)) << Describe(saved) << " saved, window at " << Describe(window);
  }
  DeleteFileA(copy.c_str());
  DeleteAppKey(name);
}

TEST(NumbradoExe, ADamagedAboutBoxRectangleOpensOnTheScreenAndEscEndsIt) {
  const std::string name = "DamagedAbout" + std::to_string(GetCurrentProcessId());
  const std::string copy = CopyUnderName(name);
  for (const RECT& damaged : kDamaged) {
    SCOPED_TRACE(Describe(damaged));
    DeleteAppKey(name);
    // Only the About box gets the bad rectangle; the picker's section is absent and the picker
    // opens at its default place.
    WriteRect(AppKey(name), damaged);
    ProgramRun run(copy);
    ASSERT_NE(run.Picker(), nullptr);
    // Posted because the About box is modal: a sent message would not return until the box is
    // closed, and the test has to close it.
    PostMessageA(run.Picker(), WM_SYSCOMMAND, 16, 0);  // "&About Numbrado..."
    HWND about = WaitForWindow(run.ProcessId(), "About Numbrado");
    ASSERT_NE(about, nullptr) << "no About box";
    ExpectOnItsScreen(about);
    PostMessageA(about, WM_KEYDOWN, VK_ESCAPE, 1);
    // Bits 30 and 31 mark a key that was down and is now released; the low word is the repeat
    // count of 1.
    PostMessageA(about, WM_KEYUP, VK_ESCAPE, 0xC0000001);
    // The key is handled in the other process some time after it is posted, so the box is given up
    // to 10 s to go.
    for (int i = 0; i < 200 && IsWindow(about); ++i) Sleep(50);
    EXPECT_FALSE(IsWindow(about)) << "Esc ends the About box";
    // The picker takes its own key again once the modal box is gone.
    EXPECT_TRUE(run.End(WM_SYSCHAR, 'c'));
  }
  DeleteFileA(copy.c_str());
  DeleteAppKey(name);
}

// The picker at 144 DPI, in a run of its own: the system DPI is read when a
// process starts, so only the program started here sees it.
class HighDpi {
 public:
  explicit HighDpi(DWORD dpi) {
    // had_ remembers whether the value existed at all, so that the destructor can tell restoring
    // from removing.
    had_ = RegGetValueA(HKEY_CURRENT_USER, kKey, "LogPixels", RRF_RT_REG_DWORD, nullptr, &old_, &size_) ==
           ERROR_SUCCESS;
    Set(dpi);
  }
  // The setting belongs to the whole user profile, so it must be put back, or programs started by
  // later tests would run at the changed DPI.
  ~HighDpi() {
    if (had_) {
      Set(old_);
    } else {
      HKEY key = nullptr;
      if (RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, KEY_WRITE, &key) == ERROR_SUCCESS) {
        RegDeleteValueA(key, "LogPixels");
        RegCloseKey(key);
      }
    }
  }
  HighDpi(const HighDpi&) = delete;
  HighDpi& operator=(const HighDpi&) = delete;

 private:
  static void Set(DWORD dpi) {
    RegSetKeyValueA(HKEY_CURRENT_USER, kKey, "LogPixels", REG_DWORD, &dpi, sizeof dpi);
  }
  static constexpr const char* kKey = "Control Panel\\Desktop";
  bool had_ = false;
  // size_ goes in as the room in old_ and comes out as the bytes read, so it must be set before
  // the constructor's body runs.
  DWORD old_ = 96, size_ = sizeof(DWORD);
};

// A rectangle is two points in a row, so MapWindowPoints converts it from screen to client
// coordinates with a count of 2.
RECT ChildRect(HWND dialog, int id) {
  RECT r{};
  GetWindowRect(GetDlgItem(dialog, id), &r);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
  return r;
}

TEST(NumbradoExe, At144DpiTheOutputAreaKeepsItsScaledDistancesAndCoversNothing) {
  const std::string name = "HighDpi" + std::to_string(GetCurrentProcessId());
  DeleteAppKey(name);
  const std::string copy = CopyUnderName(name);
  {
    // Declared before the run, so destroyed after it: the program has ended before the old DPI
    // comes back.
    HighDpi dpi(144);
    ProgramRun run(copy);
    ASSERT_NE(run.Picker(), nullptr);
    HWND picker = run.Picker();
    // The dialog's font, and so its dialog units, grew with the DPI: "&Close"
    // is 50 units, 75 pixels, wide at 96 DPI.
    const RECT close = ChildRect(picker, IDOK);
    // At 144 DPI the button is about 112 pixels wide, at 96 DPI 75; 100 lies between them and
    // tells whether the setting took effect.
    ASSERT_GT(close.right - close.left, 100) << "the program does not run at 144 DPI here";

    // One size larger and one smaller, so the distances are shown to hold and not just to fit one
    // window.
    for (SIZE size : {SIZE{1100, 700}, SIZE{800, 420}}) {
      SCOPED_TRACE(size.cx);
      SetWindowPos(picker, nullptr, 20, 20, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      RECT client;
      GetClientRect(picker, &client);
      const RECT output = ChildRect(picker, IDC_OUTPUT);
      // 11, 141, 11 and 11 pixels at 96 DPI, times 1.5 as MulDiv rounds.
      EXPECT_EQ(output.left, 17);
      // 141 times 1.5 is 211.5, rounded up to 212; in the same way 11 gives 16.5 and then 17.
      EXPECT_EQ(output.top, 212);
      EXPECT_EQ(client.right - output.right, 17);
      EXPECT_EQ(client.bottom - output.bottom, 17);
      for (HWND c = GetWindow(picker, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
        if (GetDlgCtrlID(c) == IDC_OUTPUT) continue;
        RECT r, overlap;
        GetWindowRect(c, &r);
        MapWindowPoints(nullptr, picker, reinterpret_cast<POINT*>(&r), 2);
        // IntersectRect returns FALSE when two rectangles share no area; touching edges are
        // allowed.
        EXPECT_FALSE(IntersectRect(&overlap, &r, &output))
            << "control " << GetDlgCtrlID(c) << " \"" << Text(c) << "\" at " << Describe(r)
            << " lies under the output area at " << Describe(output);
      }
    }
    // The lists open 300 pixels tall and 320 wide at 96 DPI: 450 and 480 here.
    for (int id : {IDC_LOTTERY, IDC_ALGORITHM}) {
      SCOPED_TRACE(id);
      HWND list = GetDlgItem(picker, id);
      EXPECT_EQ(SendMessageA(list, CB_GETDROPPEDWIDTH, 0, 0), 480);
      RECT dropped{};
      SendMessageA(list, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
      EXPECT_GE(dropped.bottom - dropped.top, 450);
    }
    EXPECT_TRUE(run.End(WM_CLOSE, 0));
  }
  DeleteFileA(copy.c_str());
  DeleteAppKey(name);
}

TEST(NumbradoExe, CarriesTheProjectVersion) {
  const std::string exe = ProgramPath();
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeA(exe.c_str(), &ignored);
  ASSERT_GT(size, 0u);
  std::vector<char> info(size);
  ASSERT_TRUE(GetFileVersionInfoA(exe.c_str(), 0, size, info.data()));
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  // The root block gives the binary version numbers. The pointers returned here and below point
  // into `info`, which must stay alive while they are read.
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
  // MAKELONG takes the low word first: version 2.5 would be 0x00020005.
  EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(NUMBRADO_VERSION_MINOR, NUMBRADO_VERSION_MAJOR));
  char* text = nullptr;
  // String values lie under a language and code page, so this path must match the block in the
  // resource exactly.
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904b0\\FileVersion", reinterpret_cast<void**>(&text), &length));
  EXPECT_STREQ(text, NUMBRADO_VERSION);
  ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904b0\\ProductName", reinterpret_cast<void**>(&text), &length));
  EXPECT_STREQ(text, "Numbrado");
}

TEST(NumbradoExe, HelpFileIsTheProgramPathWithHlp) {
  struct Row {
    const char* module;
    const char* help;
  };
  // No program is started here; the function is called with made-up paths. Only the last extension
  // is replaced, so b.c.exe keeps its .c.
  const Row rows[] = {
      {"C:\\Program Files\\Numbrado\\Numbrado.exe", "C:\\Program Files\\Numbrado\\Numbrado.HLP"},
      {"C:\\tools.d\\picker", "C:\\tools.d\\picker.HLP"},  // a dot in a folder is not an extension
      {"Z:\\a\\b.c.exe", "Z:\\a\\b.c.HLP"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.module);
    EXPECT_EQ(numbrado::win32::HelpFilePathFromModulePath(row.module), row.help);
  }
}

}  // namespace
