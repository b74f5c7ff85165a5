// The picker's six fields as texts, for the test view that keeps its fields
// as strings: the program's own field reader over those texts.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "NumberField.h"
#include "PickerFieldReader.h"
#include "PickerFields.h"

namespace numbrado {

// The text of each field as the window shows it, indexed by PickerField.
using PickerFieldTexts = std::array<std::string, kPickerFieldCount>;

inline std::string& TextOf(PickerFieldTexts& texts, PickerField field) {
  return texts[static_cast<std::size_t>(field)];
}
inline const std::string& TextOf(const PickerFieldTexts& texts, PickerField field) {
  return texts[static_cast<std::size_t>(field)];
}

// The fields read out of their texts by ReadPickerFields: the refused field,
// or nothing when all six were read.
inline std::optional<PickerField> ReadPickerFields(const PickerFieldTexts& texts, PickerFields& fields) {
  class Texts final : public PickerFieldSource {
   public:
    explicit Texts(const PickerFieldTexts& texts) : texts_(texts) {}
    std::string NumberText(PickerField field) override { return TextOf(texts_, field); }
    void ReadText(PickerField field, std::string& value) override { value = TextOf(texts_, field); }

   private:
    const PickerFieldTexts& texts_;
  } source(texts);
  return ReadPickerFields(source, fields);
}

// The texts that showing `fields` puts into the six fields.
inline PickerFieldTexts FormatPickerFields(const PickerFields& fields) {
  PickerFieldTexts texts;
  TextOf(texts, PickerField::Pool) = FormatNumberField(fields.pool);
  TextOf(texts, PickerField::Picks) = FormatNumberField(fields.picks);
  TextOf(texts, PickerField::Output) = fields.output->Bytes();
  TextOf(texts, PickerField::Seed) = FormatNumberField(fields.seed);
  TextOf(texts, PickerField::Tickets) = FormatNumberField(fields.tickets);
  TextOf(texts, PickerField::Odds) = fields.odds;
  return texts;
}

}  // namespace numbrado
