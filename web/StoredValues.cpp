// Where the values are stored and how their texts are read, apart from the
// storage itself: the page's small first-batch module reads them so too.
#include <cstdint>

#include "LocalStorageProfile.h"

namespace numbrado::web {

std::string StorageKey(const std::string& section, const std::string& entry) {
  return "Numbrado/" + (section.empty() ? entry : section + "/" + entry);
}

std::optional<std::uint32_t> ParseStoredInt(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  // Digit by digit: std::from_chars would be a kilobyte of the small module.
  std::uint64_t magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > UINT32_MAX) return std::nullopt;
  }
  if (!negative) return static_cast<std::uint32_t>(magnitude);
  if (magnitude > std::uint64_t{1} << 31) return std::nullopt;
  return static_cast<std::uint32_t>(-static_cast<std::int64_t>(magnitude));
}

}  // namespace numbrado::web
