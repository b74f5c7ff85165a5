// The reading rule of the number fields.
#include "NumberField.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace numbrado {
namespace {

constexpr std::uint32_t kMax = 4294967295u;

struct GoodRow {
  std::string text;
  std::uint32_t value;
};

// Accepted texts; the quoted cases are the dialog's documented examples.
const GoodRow kGood[] = {
    {"0", 0},
    {"00", 0},
    {" 0 ", 0},
    {"+5", 5},
    {"007", 7},
    {"+007", 7},
    {" 12 ", 12},
    {"\t12\t", 12},
    {" \t +1", 1},
    {"4294967295", kMax},
    {"4294967296", kMax},                     // saturates, does not wrap to 0
    {"99999999999", kMax},                    // eleven nines
    {std::string(40, '7'), kMax},             // only 31 digits are read, still saturated
    {std::string(31, '9') + "abc", kMax},     // junk past the 31st character is never seen
    {"1" + std::string(30, ' ') + "x", 1},    // likewise after trailing blanks
    {std::string(30, ' ') + "12", 1},         // the cut falls inside the number
};

TEST(ReadNumberField, AcceptedTexts) {
  for (const GoodRow& row : kGood) {
    SCOPED_TRACE("text '" + row.text + "'");
    const auto value = ReadNumberField(row.text);
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(*value, row.value);
  }
}

// Refused texts, each with why.
const std::string kBad[] = {
    "",                                // empty
    "   ",                             // blanks only
    "\t",                              // a tab only
    "+",                               // a lone plus
    "+0",                              // zero not written as the digit 0
    "-1",                              // a sign
    "-0",                              // a sign, even on zero
    " -5",                             // a sign after blanks
    "1 2",                             // two numbers
    "12a",                             // junk after the number
    "a12",                             // junk before it
    "1-",                              // a sign after it
    "++1",                             // two pluses
    "+ 1",                             // blank between plus and digits
    "0x10",                            // no hexadecimal
    "1.5",                             // no fractions
    "1,000",                           // no grouping
    "1\n",                             // a line break is not a blank
    "\n1",                             // nor before the number
    std::string("1\0", 2),             // an embedded NUL is junk, not the end
    std::string(31, ' ') + "1",        // the cut leaves blanks only
    std::string(29, ' ') + "+01",      // the cut leaves "+0"
};

TEST(ReadNumberField, RefusedTexts) {
  for (const std::string& text : kBad) {
    SCOPED_TRACE("text '" + text + "'");
    EXPECT_FALSE(ReadNumberField(text).has_value());
  }
}

TEST(FormatNumberField, PlainDecimal) {
  EXPECT_EQ(FormatNumberField(0), "0");
  EXPECT_EQ(FormatNumberField(7), "7");
  EXPECT_EQ(FormatNumberField(kMax), "4294967295");
  for (std::uint32_t v : {0u, 1u, 250u, 251u, 2147483648u, kMax}) {
    EXPECT_EQ(ReadNumberField(FormatNumberField(v)), v);
  }
}

}  // namespace
}  // namespace numbrado
