// The profile in the browser's localStorage, one key per value
// ("Numbrado/Lottery"), written as signed decimal. Storage that is off or
// full fails silently, as every profile does: reads give their defaults.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ProfileStore.h"

namespace numbrado::web {

class LocalStorageProfile : public ProfileStore {
 public:
  std::uint32_t GetInt(const std::string& section, const std::string& entry,
                       std::uint32_t defaultValue) override;
  bool WriteInt(const std::string& section, const std::string& entry, std::int32_t value) override;
};

// The storage's key of a profile value: "Numbrado/" then the section, if
// any, and the entry.
std::string StorageKey(const std::string& section, const std::string& entry);

// A stored text as a 32-bit value: optional '-', decimal digits, nothing
// else, from -2147483648 to 4294967295. Anything else is no value.
std::optional<std::uint32_t> ParseStoredInt(std::string_view text);

}  // namespace numbrado::web
