// The per-user profile: named 32-bit values in sections under the company
// and application keys. Every failure is silent: reads give their default,
// writes give false.
#pragma once

#include <cstdint>
#include <string>

namespace numbrado {

class ProfileStore {
 public:
  virtual ~ProfileStore() = default;

  // The stored 32 bits, or defaultValue. Callers read them signed or unsigned.
  // The empty section is the application key itself.
  virtual std::uint32_t GetInt(const std::string& section, const std::string& entry,
                               std::uint32_t defaultValue) = 0;
  // Stores the value's two's-complement bits; false when it could not.
  virtual bool WriteInt(const std::string& section, const std::string& entry,
                        std::int32_t value) = 0;
};

}  // namespace numbrado
