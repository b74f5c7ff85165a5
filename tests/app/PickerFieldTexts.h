// The picker's six fields as texts, for the test view that keeps its fields
// as strings: the exchange over those texts, with the window's reading rule.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "NumberField.h"
#include "PickerFields.h"

namespace numbrado {

// The fields by name, numbered in exchange order.
enum class PickerField : std::size_t { Pool, Picks, Output, Seed, Tickets, Odds };
inline constexpr std::size_t kPickerFieldCount = 6;

inline constexpr std::array<PickerField, kPickerFieldCount> kExchangeOrder{
    PickerField::Pool,   PickerField::Picks,   PickerField::Output,
    PickerField::Seed,   PickerField::Tickets, PickerField::Odds};

// The text of each field as the window shows it, indexed by PickerField.
using PickerFieldTexts = std::array<std::string, kPickerFieldCount>;

inline std::string& TextOf(PickerFieldTexts& texts, PickerField field) {
  return texts[static_cast<std::size_t>(field)];
}
inline const std::string& TextOf(const PickerFieldTexts& texts, PickerField field) {
  return texts[static_cast<std::size_t>(field)];
}

// The exchange of all six fields over their texts. Reads in exchange order
// and stops at the first refused number field, which it returns: the fields
// before it hold what was read, it and the ones after it keep their values.
// Returns nothing when all six were read. Showing the refusal is the caller's
// job.
inline std::optional<PickerField> ReadPickerFields(const PickerFieldTexts& texts, PickerFields& fields) {
  for (PickerField field : kExchangeOrder) {
    const std::string& text = TextOf(texts, field);
    std::uint32_t* number = nullptr;
    switch (field) {
      case PickerField::Pool: number = &fields.pool; break;
      case PickerField::Picks: number = &fields.picks; break;
      case PickerField::Seed: number = &fields.seed; break;
      case PickerField::Tickets: number = &fields.tickets; break;
      case PickerField::Output: fields.output = text; continue;
      case PickerField::Odds: fields.odds = text; continue;
    }
    const std::optional<std::uint32_t> value = ReadNumberField(text);
    if (!value) return field;
    *number = *value;
  }
  return std::nullopt;
}

// The texts that showing `fields` puts into the six fields.
inline PickerFieldTexts FormatPickerFields(const PickerFields& fields) {
  PickerFieldTexts texts;
  TextOf(texts, PickerField::Pool) = FormatNumberField(fields.pool);
  TextOf(texts, PickerField::Picks) = FormatNumberField(fields.picks);
  TextOf(texts, PickerField::Output) = fields.output;
  TextOf(texts, PickerField::Seed) = FormatNumberField(fields.seed);
  TextOf(texts, PickerField::Tickets) = FormatNumberField(fields.tickets);
  TextOf(texts, PickerField::Odds) = fields.odds;
  return texts;
}

}  // namespace numbrado
