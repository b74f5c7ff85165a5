#include "NumberField.h"

#include <limits>

namespace numbrado {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<std::uint32_t> ReadNumberField(std::string_view text) {
  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  text = text.substr(0, kNumberFieldMaxChars);
  std::size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  const std::size_t first = i;
  if (i < text.size() && text[i] == '-') return std::nullopt;
  if (i < text.size() && text[i] == '+') ++i;
  std::uint64_t value = 0;
  while (i < text.size() && IsDigit(text[i])) {
    // Saturate: the value stays at or below kMax, so this never overflows.
    value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
    if (value > kMax) value = kMax;
    ++i;
  }
  // A zero counts only when it was written as a digit 0: this refuses an
  // empty field, blanks alone, "+", "+0" and text that is not a number.
  if (value == 0 && (first >= text.size() || text[first] != '0')) return std::nullopt;
  while (i < text.size() && IsBlank(text[i])) ++i;
  if (i != text.size()) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

std::string FormatNumberField(std::uint32_t value) { return std::to_string(value); }

}  // namespace numbrado
