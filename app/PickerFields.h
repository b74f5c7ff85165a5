// The six values the picker exchanges with its window.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace numbrado {

// In exchange order: reading and writing both go pool, picks, output, seed,
// tickets, odds. The order decides which values survive a refused field.
struct PickerFields {
  std::uint32_t pool = 0;
  std::uint32_t picks = 0;
  std::string output;
  std::uint32_t seed = 0;
  std::uint32_t tickets = 1;
  std::string odds;
};

// The fields by name, numbered in exchange order.
enum class PickerField : std::size_t { Pool, Picks, Output, Seed, Tickets, Odds };
inline constexpr std::size_t kPickerFieldCount = 6;

inline constexpr std::array<PickerField, kPickerFieldCount> kExchangeOrder{
    PickerField::Pool,   PickerField::Picks,   PickerField::Output,
    PickerField::Seed,   PickerField::Tickets, PickerField::Odds};

inline constexpr bool IsNumberField(PickerField field) {
  return field != PickerField::Output && field != PickerField::Odds;
}

// The text of each field as the window shows it, indexed by PickerField.
using PickerFieldTexts = std::array<std::string, kPickerFieldCount>;

inline std::string& TextOf(PickerFieldTexts& texts, PickerField field) {
  return texts[static_cast<std::size_t>(field)];
}
inline const std::string& TextOf(const PickerFieldTexts& texts, PickerField field) {
  return texts[static_cast<std::size_t>(field)];
}

}  // namespace numbrado
