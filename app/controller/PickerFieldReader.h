// Reading the picker's six fields out of a window, the same in every view:
// in exchange order, number fields by ReadNumberField, stopping at the first
// one refused.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

#include "PickerFields.h"

namespace numbrado {

// The fields by name, numbered in exchange order.
enum class PickerField : std::size_t { Pool, Picks, Output, Seed, Tickets, Odds };
inline constexpr std::size_t kPickerFieldCount = 6;

inline constexpr std::array<PickerField, kPickerFieldCount> kExchangeOrder{
    PickerField::Pool,   PickerField::Picks,   PickerField::Output,
    PickerField::Seed,   PickerField::Tickets, PickerField::Odds};

// Where a view's fields come from.
class PickerFieldSource {
 public:
  // The whole text of a number field (pool, picks, seed, tickets).
  virtual std::string NumberText(PickerField field) = 0;
  // Brings a text field into `value`: the odds. The output is read-only and
  // never read back: it keeps the batch object the window was given.
  virtual void ReadText(PickerField field, std::string& value) = 0;

 protected:
  ~PickerFieldSource() = default;
};

// Reads the fields in exchange order and stops at the first refused number
// field, which it returns: the fields before it hold what was read, it and
// the ones after it keep their values and are not asked for. Nothing when
// all six were read. Showing the refusal is the view's job.
std::optional<PickerField> ReadPickerFields(PickerFieldSource& source, PickerFields& fields);

}  // namespace numbrado
