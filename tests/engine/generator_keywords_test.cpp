#include "GeneratorKeywords.h"

#include <gtest/gtest.h>

#include <string>

namespace numbrado {
namespace {

// Each generator has one keyword, found both ways; the list a message shows
// names them all, in the table's order.
TEST(GeneratorKeywords, EachGeneratorHasOneKeywordBothWays) {
  const GeneratorKind kinds[] = {GeneratorKind::Standard, GeneratorKind::Minimal, GeneratorKind::Recommended};
  std::string::size_type listed = 0;
  for (GeneratorKind kind : kinds) {
    const std::string_view word = KeywordOfGenerator(kind);
    SCOPED_TRACE(std::string(word));
    ASSERT_FALSE(word.empty());
    EXPECT_EQ(GeneratorOfKeyword(word), kind);
    const auto at = kGeneratorKeywordList.find(word, listed);
    ASSERT_NE(at, std::string_view::npos) << kGeneratorKeywordList;
    listed = at + word.size();
  }
  EXPECT_EQ(std::size(kGeneratorKeywords), std::size(kinds));
}

TEST(GeneratorKeywords, OtherWordsNameNoGenerator) {
  EXPECT_EQ(KeywordOfGenerator(GeneratorKind::None), "");
  for (const char* word : {"", "Standard", "standard ", "minimal,", "rec", "none", "no"}) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(GeneratorOfKeyword(word).has_value());
  }
}

}  // namespace
}  // namespace numbrado
