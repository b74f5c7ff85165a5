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

std::optional<PickerField> ReadPickerFields(const PickerFieldTexts& texts, PickerFields& fields) {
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

PickerFieldTexts FormatPickerFields(const PickerFields& fields) {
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
