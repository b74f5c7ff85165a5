// The one order of the program's sorted lists: the desktop lists, the page's
// lists and the catalogue's list order all take it from ListOrder.h.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "ListOrder.h"

namespace numbrado {
namespace {

struct LessRow {
  std::string_view a;
  std::string_view b;
  bool less;
};

std::ostream& operator<<(std::ostream& out, const LessRow& row) {
  return out << '"' << row.a << "\" < \"" << row.b << '"';
}

TEST(ListOrder, LessIgnoresTheCaseOfAsciiLettersOnly) {
  constexpr LessRow kRows[] = {
      {"apple", "Banana", true},
      {"Banana", "apple", false},
      {"ABC", "abc", false},  // equal either way round
      {"abc", "ABC", false},
      {"ab", "abc", true},  // a prefix first
      {"", "a", true},
      {"", "", false},
      // '_' lies between 'Z' and 'a': folding to lower case puts it before
      // every letter, folding to upper case would put it after.
      {"_x", "Ax", true},
      {"Ax", "_x", false},
      {"[", "a", true},
      // Bytes above 127 are not letters here and sort after all of ASCII
      // (unsigned), whatever the locale says of them.
      {"z", "\xe9", true},
      {"\xc9", "\xe9", true},
      {"\xe9", "\xc9", false},
      {"Lotto 6/49", "lotto 6/5", true},
  };
  for (const LessRow& row : kRows) {
    SCOPED_TRACE(row);
    EXPECT_EQ(LessIgnoringCase(row.a, row.b), row.less);
  }
}

struct PositionRow {
  std::vector<std::string> items;  // sorted
  std::string text;
  std::size_t position;
};

TEST(ListOrder, ANewItemGoesAfterEveryItemSortingBeforeOrEqualToIt) {
  const PositionRow kRows[] = {
      {{}, "a", 0},
      {{"b", "c"}, "a", 0},
      {{"a", "b"}, "c", 2},
      {{"a", "c"}, "B", 1},
      // Equal ignoring case: after the equal ones, so equal items keep the
      // order they were added in.
      {{"a", "B", "b", "c"}, "b", 3},
      {{"A", "a"}, "a", 2},
      {{"Numerical Recipes Minimal", "Numerical Recipes Recommended"}, "Standard", 2},
      {{"Numerical Recipes Minimal", "Standard"}, "Numerical Recipes Recommended", 1},
  };
  for (const PositionRow& row : kRows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(SortedPosition(row.items, row.text), row.position);
    // The form over an item accessor agrees with the form over an array.
    EXPECT_EQ(SortedPosition(row.items.size(), row.text,
                             [&](std::size_t i) { return std::string_view(row.items[i]); }),
              row.position);
  }
}

// Inserting one at a time keeps a list sorted and stable: the same order a
// stable sort gives.
TEST(ListOrder, InsertingOneByOneIsAStableSort) {
  const std::vector<std::string> added = {"b", "A", "c", "a", "B", "_", "C", "ab"};
  std::vector<std::string> list;
  for (const std::string& item : added)
    list.insert(list.begin() + static_cast<std::ptrdiff_t>(SortedPosition(list, item)), item);
  EXPECT_EQ(list, (std::vector<std::string>{"_", "A", "a", "ab", "b", "B", "c", "C"}));
}

}  // namespace
}  // namespace numbrado
