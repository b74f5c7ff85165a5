// The application name that keys the profile: the executable's file name
// without its folder and its extension, the same on every platform.
#pragma once

#include <string>
#include <string_view>

namespace numbrado {

// The delivered executable's name; it stands in for a path that names no
// usable file (empty, a bare folder, ".exe", ".."), so the profile never
// lands on the company key itself or on a name that walks the folder tree.
inline constexpr std::string_view kDefaultApplicationName = "Numbrado";

// The text after the last "\", "/" or ":" of the path, with everything from
// its last "." removed.
inline std::string ApplicationNameFromPath(std::string_view path) {
  const auto slash = path.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const auto dot = name.rfind('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  // A name of dots alone would read as "this folder" or "the folder above";
  // a NUL would cut the name short when it reaches the system.
  const bool onlyDots = name.find_first_not_of('.') == std::string_view::npos;
  if (onlyDots || name.find('\0') != std::string_view::npos) return std::string(kDefaultApplicationName);
  return std::string(name);
}

}  // namespace numbrado
