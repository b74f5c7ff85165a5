// The shared batch text: its line starts, which every view's layout and
// the page's rows are built on.
#include "BatchText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace numbrado {
namespace {

struct LinesRow {
  const char* text;
  std::vector<std::uint32_t> starts;
};

TEST(BatchText, LinesStartAfterEveryLineFeed) {
  const LinesRow rows[] = {
      {"", {0}},
      {"1\t2\t", {0}},                   // no line break: one line
      {"1\t\r\n", {0, 4}},               // a batch line: an empty line follows
      {"1\t\r\n22\t\r\n", {0, 4, 9}},
      {"a\nb", {0, 2}},                  // a lone LF breaks too
      {"a\rb", {0}},                     // a lone CR does not
      {"\n\n", {0, 1, 2}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    EXPECT_EQ(LineStartsOf(row.text), row.starts);
    const SharedBatch batch = MakeBatch(row.text);
    EXPECT_EQ(batch->Bytes(), row.text);
    EXPECT_EQ(batch->LineStarts(), row.starts);
  }
}

TEST(BatchText, TheEmptyTextIsOneSharedObject) {
  EXPECT_EQ(EmptyBatch().get(), EmptyBatch().get());
  EXPECT_EQ(EmptyBatch()->Size(), 0u);
  EXPECT_EQ(EmptyBatch()->LineStarts(), std::vector<std::uint32_t>{0});
}

}  // namespace
}  // namespace numbrado
