// How the program's sorted lists order their items, the same in every
// window: letters compared without regard to case (ASCII only, so no locale
// can change the order), everything else by its byte value.
#pragma once

#include <cstddef>
#include <iterator>
#include <string_view>

namespace numbrado {

// True when `a` sorts before `b`.
bool LessIgnoringCase(std::string_view a, std::string_view b);

// Where a sorted list of `count` items puts a new item `text`: after every
// item that sorts before it or equal to it, so equal items keep the order
// they came in. `itemAt(i)` gives the text of item i, which must be sorted.
template <typename ItemAt>
std::size_t SortedPosition(std::size_t count, std::string_view text, ItemAt&& itemAt) {
  std::size_t position = 0;
  while (position < count && !LessIgnoringCase(text, itemAt(position))) ++position;
  return position;
}

// The same for a list kept as an array of strings.
template <typename Strings>
std::size_t SortedPosition(const Strings& items, std::string_view text) {
  return SortedPosition(std::size(items), text,
                        [&](std::size_t i) -> std::string_view { return items[i]; });
}

}  // namespace numbrado
