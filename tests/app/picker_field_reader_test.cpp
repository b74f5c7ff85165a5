// The one reader of the picker's fields, which every view reads through.
#include "PickerFieldReader.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

#include "PickerFieldTexts.h"

namespace numbrado {
namespace {

// A window's fields as texts, recording what the reader asks for.
class RecordingSource final : public PickerFieldSource {
 public:
  PickerFieldTexts texts;
  std::vector<std::string> asked;
  // Where ReadText was told to put the odds.
  const std::string* oddsTarget = nullptr;

  std::string NumberText(PickerField field) override {
    asked.push_back("number " + Name(field));
    return TextOf(texts, field);
  }
  void ReadText(PickerField field, std::string& value) override {
    asked.push_back("text " + Name(field));
    oddsTarget = &value;
    value = TextOf(texts, field);
  }

  static std::string Name(PickerField field) {
    constexpr const char* kNames[] = {"pool", "picks", "output", "seed", "tickets", "odds"};
    return kNames[static_cast<std::size_t>(field)];
  }
};

class PickerFieldReaderTest : public ::testing::Test {
 protected:
  PickerFieldReaderTest() {
    before.pool = 1;
    before.picks = 2;
    before.output = MakeBatch("old output");
    before.seed = 3;
    before.tickets = 4;
    before.odds = "old odds";
    TextOf(source.texts, PickerField::Pool) = "49";
    TextOf(source.texts, PickerField::Picks) = "6";
    TextOf(source.texts, PickerField::Output) = "shown\r\n";
    TextOf(source.texts, PickerField::Seed) = "123";
    TextOf(source.texts, PickerField::Tickets) = "10";
    TextOf(source.texts, PickerField::Odds) = "-1 is fine in a text";
  }
  PickerFields before;
  RecordingSource source;
};

TEST_F(PickerFieldReaderTest, ReadsAllSixInExchangeOrder) {
  PickerFields fields = before;
  EXPECT_FALSE(ReadPickerFields(source, fields).has_value());
  EXPECT_EQ(fields.pool, 49u);
  EXPECT_EQ(fields.picks, 6u);
  EXPECT_EQ(fields.output, before.output) << "the read-only output is never read back";
  EXPECT_EQ(fields.seed, 123u);
  EXPECT_EQ(fields.tickets, 10u);
  EXPECT_EQ(fields.odds, "-1 is fine in a text");
  EXPECT_EQ(source.asked, (std::vector<std::string>{"number pool", "number picks", "number seed",
                                                     "number tickets", "text odds"}));
}

// The odds go to the source in place.
TEST_F(PickerFieldReaderTest, HandsTheOddsToTheSourceInPlace) {
  PickerFields fields = before;
  ASSERT_FALSE(ReadPickerFields(source, fields).has_value());
  EXPECT_EQ(source.oddsTarget, &fields.odds);
}

// A refused field stops the reading: what comes before it is read, it and
// everything after it keep the values in effect, and nothing after it is
// even asked for (a window would otherwise focus the wrong field).
TEST_F(PickerFieldReaderTest, StopsAtTheFirstRefusedField) {
  for (PickerField refused : {PickerField::Pool, PickerField::Picks, PickerField::Seed,
                              PickerField::Tickets}) {
    SCOPED_TRACE(RecordingSource::Name(refused));
    RecordingSource bad = source;
    bad.asked.clear();
    TextOf(bad.texts, refused) = "x";
    PickerFields fields = before;
    const auto result = ReadPickerFields(bad, fields);
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, refused);
    const auto at = static_cast<std::size_t>(refused);
    const auto read = [&](PickerField f) { return static_cast<std::size_t>(f) < at; };
    EXPECT_EQ(fields.pool, read(PickerField::Pool) ? 49u : before.pool);
    EXPECT_EQ(fields.picks, read(PickerField::Picks) ? 6u : before.picks);
    EXPECT_EQ(fields.output, before.output);
    EXPECT_EQ(fields.seed, read(PickerField::Seed) ? 123u : before.seed);
    EXPECT_EQ(fields.tickets, before.tickets);
    EXPECT_EQ(fields.odds, before.odds);
    ASSERT_EQ(bad.asked.size(), at + (at > static_cast<std::size_t>(PickerField::Output) ? 0 : 1));
    EXPECT_EQ(bad.asked.back(), "number " + RecordingSource::Name(refused));
  }
}

// Numbers go by the number fields' own rule: blanks and '+' are fine, a
// sign is refused even where a text field would take it.
TEST_F(PickerFieldReaderTest, NumbersGoByTheNumberFieldRule) {
  TextOf(source.texts, PickerField::Pool) = " +49 ";
  TextOf(source.texts, PickerField::Seed) = "99999999999";
  PickerFields fields = before;
  ASSERT_FALSE(ReadPickerFields(source, fields).has_value());
  EXPECT_EQ(fields.pool, 49u);
  EXPECT_EQ(fields.seed, 4294967295u);

  TextOf(source.texts, PickerField::Tickets) = "-1";
  EXPECT_EQ(ReadPickerFields(source, fields), PickerField::Tickets);
}

TEST_F(PickerFieldReaderTest, FormattedFieldsReadBackUnchanged) {
  PickerFields fields;
  ASSERT_FALSE(ReadPickerFields(FormatPickerFields(before), fields).has_value());
  EXPECT_EQ(fields.pool, before.pool);
  EXPECT_EQ(fields.picks, before.picks);
  EXPECT_EQ(fields.output, EmptyBatch()) << "the read-only output is never read back";
  EXPECT_EQ(fields.seed, before.seed);
  EXPECT_EQ(fields.tickets, before.tickets);
  EXPECT_EQ(fields.odds, before.odds);
}

}  // namespace
}  // namespace numbrado
