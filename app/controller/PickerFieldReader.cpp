#include "PickerFieldReader.h"

#include <cstdint>

#include "NumberField.h"

namespace numbrado {

std::optional<PickerField> ReadPickerFields(PickerFieldSource& source, PickerFields& fields) {
  for (const PickerField field : kExchangeOrder) {
    std::uint32_t* number = nullptr;
    switch (field) {
      case PickerField::Pool: number = &fields.pool; break;
      case PickerField::Picks: number = &fields.picks; break;
      case PickerField::Seed: number = &fields.seed; break;
      case PickerField::Tickets: number = &fields.tickets; break;
      case PickerField::Output: continue;  // read-only: it keeps the batch it was given
      case PickerField::Odds: source.ReadText(field, fields.odds); continue;
    }
    const std::optional<std::uint32_t> value = ReadNumberField(source.NumberText(field));
    if (!value) return field;
    *number = *value;
  }
  return std::nullopt;
}

}  // namespace numbrado
