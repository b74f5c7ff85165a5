// The reading rule of the picker's number fields (pool, picks, seed,
// tickets), shared by both desktop builds so that they cannot differ.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>


namespace numbrado {

// The window reads a field through a 32-byte buffer: 31 characters at most.
inline constexpr std::size_t kNumberFieldMaxChars = 31;

// What the window shows, as a warning box, when a number field is refused.
inline constexpr const char* kNumberFieldRefusal = "Please enter a positive integer.";

// The value of a number field's text, or nothing when the field is refused.
// Only the first 31 characters count; blanks and tabs may surround an
// optional '+' and decimal digits; values past 4294967295 read as
// 4294967295; '-' anywhere before the digits, an empty field and "+0"
// are refused, while "0" reads 0. Desktop builds pass the text as 8-bit
// (Latin-1) characters.
std::optional<std::uint32_t> ReadNumberField(std::string_view text);

// Plain decimal: no sign, no grouping, no leading zeros.
std::string FormatNumberField(std::uint32_t value);

}  // namespace numbrado
