// A batch text written again in another style: what the page's csv download
// is made of.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Generators.h"
#include "TicketBatch.h"
#include "TicketStyle.h"

namespace numbrado {
namespace {

struct RestyleRow {
  const char* why;
  std::string text;  // in kTextStyle
  std::string csv;
  std::string json;
};

// Expected bytes as numbrado-cli writes them (--format csv, json) for the
// same tickets.
const RestyleRow kRows[] = {
    {"nothing", "", "", ""},
    {"one ticket", "1\t2\t3\t\r\n", "1,2,3\n", "[1, 2, 3]"},
    {"several tickets", "5\t19\t21\t\r\n4\t19\t31\t\r\n", "5,19,21\n4,19,31\n", "[5, 19, 21], [4, 19, 31]"},
    {"one number", "7\t\r\n", "7\n", "[7]"},
    {"a ticket of no numbers", "\r\n\r\n", "\n\n", "[], []"},
    {"the largest numbers", "4294967294\t4294967295\t\r\n", "4294967294,4294967295\n",
     "[4294967294, 4294967295]"},
    // Cut short (never a batch): what is there is kept, without a close.
    {"a last ticket without its CR LF", "1\t2\t\r\n3\t4\t", "1,2\n3,4", "[1, 2], [3, 4"},
};

TEST(RestyleTickets, TextToCsvAndJson) {
  for (const RestyleRow& row : kRows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(RestyleTickets(row.text, kTextStyle, kCsvStyle), row.csv);
    EXPECT_EQ(RestyleTickets(row.text, kTextStyle, kJsonStyle), row.json);
    // And back: nothing is lost on the way.
    EXPECT_EQ(RestyleTickets(row.csv, kCsvStyle, kTextStyle), row.text);
    EXPECT_EQ(RestyleTickets(row.json, kJsonStyle, kTextStyle), row.text);
  }
}

// Real batches of every shape the engine writes (small pool, bitmap, hash
// set), there and back again byte for byte.
TEST(RestyleTickets, EngineBatchesGoThereAndBack) {
  struct Shape {
    std::uint32_t picks, pool, tickets;
  };
  for (const Shape shape : {Shape{6, 49, 300}, Shape{5, 90, 20}, Shape{100, 100000, 3},
                            Shape{70, 4294967295u, 3}}) {
    SCOPED_TRACE(std::to_string(shape.picks) + " of " + std::to_string(shape.pool));
    GeneratorSet set;
    set.Reseed(7);
    const TicketBatchResult batch =
        GenerateTickets(set, shape.picks, shape.pool, shape.tickets, GeneratorKind::Recommended, {});
    ASSERT_EQ(batch.outcome, TicketBatchResult::Outcome::Completed);
    const std::string csv = RestyleTickets(batch.Text(), kTextStyle, kCsvStyle);
    EXPECT_EQ(csv.find_first_of("\t\r"), std::string::npos);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), shape.tickets);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), ','), std::size_t{shape.tickets} * (shape.picks - 1));
    EXPECT_EQ(RestyleTickets(csv, kCsvStyle, kTextStyle), batch.Text());
  }
}

}  // namespace
}  // namespace numbrado
