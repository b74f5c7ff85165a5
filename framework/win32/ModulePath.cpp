// Where the running program is, and the help file beside it.
#include "Win32Backend.h"

namespace numbrado::win32 {

std::string HelpFilePathFromModulePath(const std::string& modulePath) {
  const std::size_t name = modulePath.find_last_of("\\/:");
  const std::size_t dot = modulePath.rfind('.');
  const bool hasExtension = dot != std::string::npos && (name == std::string::npos || dot > name);
  return (hasExtension ? modulePath.substr(0, dot) : modulePath) + ".HLP";
}

std::string ModulePath() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);  // cut short: try a larger buffer
  }
}

}  // namespace numbrado::win32
