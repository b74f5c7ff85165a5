// What the installer test asks of Windows itself, from a process of its own:
//
//   installer_probe version FILE        the file's version resource: the fixed
//                                       versions and the strings of its first
//                                       translation, one "Name=value" a line
//   installer_probe wizard TITLE [MS]   goes through the wizard window TITLE as a
//                                       person does, pressing its default button
//                                       (Next, Install, Finish) on each page; for
//                                       each page prints "page BUTTON", its texts
//                                       ("text ..."), its check boxes ("check
//                                       TEXT 0|1") and a rich edit's whole text
//                                       between "box-begin" and "box-end"
//   installer_probe close TITLE [MS]    waits for the visible window TITLE, prints
//                                       "program PATH" of its process, closes it
//                                       and waits for that process to end
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size,
                      nullptr, nullptr);
  return out;
}

std::wstring Wide(const char* text) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), size);
  out.resize(static_cast<size_t>(size > 0 ? size - 1 : 0));
  return out;
}

// A control's text, read the way another process reads it; line breaks as \n.
std::string Text(HWND hwnd) {
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(hwnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
  std::wstring text(length + 1, L'\0');
  DWORD_PTR copied = 0;
  SendMessageTimeoutW(hwnd, WM_GETTEXT, length + 1, reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &copied);
  text.resize(copied);
  std::wstring lines;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == L'\r') {
      if (i + 1 < text.size() && text[i + 1] == L'\n') ++i;
      lines += L'\n';
    } else {
      lines += text[i];
    }
  }
  return Utf8(lines);
}

std::string ClassOf(HWND hwnd) {
  char name[64] = {};
  GetClassNameA(hwnd, name, sizeof name);
  return name;
}

HWND WaitForWindow(const std::wstring& title, int timeoutMs) {
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Clock::now() < end) {
    HWND hwnd = FindWindowW(nullptr, title.c_str());
    if (hwnd && IsWindowVisible(hwnd)) return hwnd;
    Pause(50);
  }
  return nullptr;
}

int Version(const char* file) {
  const std::wstring path = Wide(file);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(path.c_str(), &ignored);
  if (size == 0) {
    std::fprintf(stderr, "installer_probe: %s has no version resource\n", file);
    return 1;
  }
  std::vector<char> info(size);
  if (!GetFileVersionInfoW(path.c_str(), 0, size, info.data())) return 1;
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
    std::printf("FixedFileVersion=%u.%u.%u.%u\n", HIWORD(fixed->dwFileVersionMS),
                LOWORD(fixed->dwFileVersionMS), HIWORD(fixed->dwFileVersionLS),
                LOWORD(fixed->dwFileVersionLS));
    std::printf("FixedProductVersion=%u.%u.%u.%u\n", HIWORD(fixed->dwProductVersionMS),
                LOWORD(fixed->dwProductVersionMS), HIWORD(fixed->dwProductVersionLS),
                LOWORD(fixed->dwProductVersionLS));
  }
  struct Translation {
    WORD language, codePage;
  }* translation = nullptr;
  if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation",
                      reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof *translation)
    return 1;
  wchar_t block[64];
  swprintf(block, 64, L"\\StringFileInfo\\%04x%04x\\", translation->language, translation->codePage);
  for (const wchar_t* name : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName",
                              L"LegalCopyright", L"OriginalFilename", L"ProductName",
                              L"ProductVersion"}) {
    wchar_t* value = nullptr;
    if (VerQueryValueW(info.data(), (std::wstring(block) + name).c_str(),
                       reinterpret_cast<void**>(&value), &length) && value)
      std::printf("%s=%s\n", Utf8(name).c_str(), Utf8(value).c_str());
  }
  return 0;
}

// What a person reads on the wizard's current page.
void DescribePage(HWND wizard, HWND next) {
  std::printf("page %s\n", Text(next).c_str());
  EnumChildWindows(
      wizard,
      [](HWND child, LPARAM) -> BOOL {
        if (!IsWindowVisible(child)) return TRUE;
        const std::string kind = ClassOf(child);
        if (kind.rfind("RichEdit", 0) == 0 || kind == "Edit") {
          if (GetWindowLongW(child, GWL_STYLE) & ES_MULTILINE)
            std::printf("box-begin\n%s\nbox-end\n", Text(child).c_str());
        } else if (kind == "Static") {
          const std::string text = Text(child);
          if (!text.empty()) std::printf("text %s\n", text.c_str());
        } else if (kind == "Button") {
          const LONG type = GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
          if (type == BS_CHECKBOX || type == BS_AUTOCHECKBOX) {
            DWORD_PTR state = 0;
            SendMessageTimeoutW(child, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 5000, &state);
            std::printf("check %s %d\n", Text(child).c_str(), state == BST_CHECKED ? 1 : 0);
          }
        }
        return TRUE;
      },
      0);
  std::fflush(stdout);
}

// The visible controls' texts: they change with the page.
std::string PageSignature(HWND wizard) {
  std::string signature;
  EnumChildWindows(
      wizard,
      [](HWND child, LPARAM out) -> BOOL {
        if (IsWindowVisible(child)) {
          auto& text = *reinterpret_cast<std::string*>(out);
          text += ClassOf(child) + ":" + Text(child).substr(0, 80) + "|";
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&signature));
  return signature;
}

int Wizard(const char* title, int timeoutMs) {
  HWND wizard = WaitForWindow(Wide(title), timeoutMs);
  if (!wizard) {
    std::fprintf(stderr, "installer_probe: no window \"%s\"\n", title);
    return 1;
  }
  const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
  std::string clicked;  // the page last pressed on
  while (IsWindow(wizard)) {
    if (Clock::now() > end) {
      std::fprintf(stderr, "installer_probe: the wizard is still open\n");
      return 1;
    }
    // The default button (id 1) is Next, Install or Finish by page; it is
    // disabled while the files go in.
    HWND next = GetDlgItem(wizard, IDOK);
    if (next && IsWindowVisible(next) && IsWindowEnabled(next)) {
      Pause(200);  // the page has drawn its controls
      const std::string page = PageSignature(wizard);
      if (IsWindow(wizard) && IsWindowEnabled(next) && page != clicked) {
        DescribePage(wizard, next);
        // Posted, as a click is: a page may run a loop of its own until it
        // is left, so a sent click would return only then.
        PostMessageW(next, BM_CLICK, 0, 0);
        clicked = page;
      }
    }
    Pause(100);
  }
  std::printf("closed\n");
  return 0;
}

int Close(const char* title, int timeoutMs) {
  HWND hwnd = WaitForWindow(Wide(title), timeoutMs);
  if (!hwnd) {
    std::fprintf(stderr, "installer_probe: no window \"%s\"; on the screen:\n", title);
    EnumWindows(
        [](HWND top, LPARAM) -> BOOL {
          if (IsWindowVisible(top)) {
            std::fprintf(stderr, "  [%s]\n", Text(top).c_str());
            EnumChildWindows(
                top,
                [](HWND child, LPARAM) -> BOOL {
                  if (IsWindowVisible(child) && ClassOf(child) == "Static")
                    std::fprintf(stderr, "    %s\n", Text(child).c_str());
                  return TRUE;
                },
                0);
          }
          return TRUE;
        },
        0);
    return 1;
  }
  DWORD pid = 0;
  GetWindowThreadProcessId(hwnd, &pid);
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (!process) return 1;
  wchar_t image[MAX_PATH] = {};
  DWORD size = MAX_PATH;
  QueryFullProcessImageNameW(process, 0, image, &size);
  std::printf("program %s\n", Utf8(image).c_str());
  PostMessageW(hwnd, WM_CLOSE, 0, 0);
  const bool ended = WaitForSingleObject(process, 15000) == WAIT_OBJECT_0;
  CloseHandle(process);
  std::printf(ended ? "ended\n" : "still running\n");
  return ended ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n alone
  if (argc < 3) {
    std::fputs("usage: installer_probe version FILE | wizard TITLE [MS] | close TITLE [MS]\n", stderr);
    return 2;
  }
  const std::string command = argv[1];
  const int timeoutMs = argc > 3 ? std::atoi(argv[3]) : 60000;
  if (command == "version") return Version(argv[2]);
  if (command == "wizard") return Wizard(argv[2], timeoutMs);
  if (command == "close") return Close(argv[2], timeoutMs);
  return 2;
}
