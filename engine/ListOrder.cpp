/*
 * Orders texts by their ASCII-folded bytes; a proper prefix sorts first.
 */
#include "ListOrder.h"

#include <algorithm>

namespace numbrado {
namespace {

unsigned char Folded(char c) {
  // Unsigned, so bytes from 128 up sort after the ASCII letters, not before.
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'A' && byte <= 'Z' ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
}

}  // namespace

bool LessIgnoringCase(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Folded(x) < Folded(y); });
}

}  // namespace numbrado
