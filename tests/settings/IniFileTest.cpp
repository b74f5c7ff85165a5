/*
 * Checks the INI reader and editor against tables of literal texts. The first table looks up one
 * name per row; the second edits a text, compares the whole result byte for byte, then reads each
 * written value back, so the reader and the editor must agree on names and escapes. The last test
 * gives both a source that fails part way and expects no result from either.
 */
#include "IniFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace numbrado {
namespace {

// Reading: texts as earlier releases wrote them, as Qt's INI reader reads
// them, and as people edit them by hand.
TEST(IniFileTest, FindsTheLastWholeNumberOfAName) {
  struct Row {
    const char* why;
    // A std::string, as one row holds a NUL. Its length of 19 is 10 for the header line, 7 for
    // Polls=5, then the NUL and the x.
    std::string text;
    const char* section;
    const char* entry;
    // The 32 bits read as unsigned, so -8 is 2^32 - 8 = 4294967288. An empty optional means the
    // name is absent or its value is not a whole number.
    std::optional<std::uint32_t> expected;
  };
  // Escapes are undone in two steps: %252F becomes %2F and then the slash of a/b, and %2525
  // becomes %25 and then a percent sign. A lone percent sign left after the first step is the
  // empty name. In %General the leading percent sign sets a real section of that name apart from
  // [General].
  const Row rows[] = {
      {"[General] is the empty section", "[General]\nPolls=5\n", "", "Polls", 5},
      {"in any case", "[general]\nPolls=5\n", "", "Polls", 5},
      {"lines above every header too", "Polls=5\n[Other]\nPolls=6\n", "", "Polls", 5},
      {"a section of its own", "[General]\nleft=1\n[NumbradoDlg.cpp]\nleft=-8\n", "NumbradoDlg.cpp",
       "left", 4294967288u},
      {"a section named General", "[General]\nleft=1\n[%General]\nleft=2\n", "General", "left", 2u},
      {"the last of two wins", "[General]\nPolls=5\nPolls=6\n", "", "Polls", 6},
      {"across two blocks", "[General]\nPolls=5\n[Other]\nx=1\n[General]\nPolls=7\n", "", "Polls", 7},
      {"names are case-sensitive", "[General]\npolls=5\n", "", "Polls", std::nullopt},
      {"blanks around names and values", "[ General ]\n  Polls  =  5  \n", "", "Polls", 5},
      {"escaped names", "[NumbradoDlg%2Ecpp]\nPol%6Cs=5\n", "NumbradoDlg.cpp", "Polls", 5},
      {"names with escapes of their own", "[a%252Fb]\n%2525=3\n", "a/b", "%", 3},
      {"the empty name", "[General]\n%25=4\n", "", "", 4},
      {"a comment after the value", "[General]\nPolls=5 ; five\n", "", "Polls", 5},
      {"comment lines", "[General]\n;Polls=5\n#Polls=6\n", "", "Polls", std::nullopt},
      {"a value going on on the next line", "[General]\nPolls=1\\\n2\n", "", "Polls", 12},
      {"a list", "[General]\nPolls=1,2\n", "", "Polls", std::nullopt},
      {"a typed value", "[General]\nPolls=@Variant(5)\n", "", "Polls", std::nullopt},
      {"CR LF endings", "[General]\r\nPolls=5\r\n", "", "Polls", 5},
      {"CR endings", "[General]\rPolls=5\r", "", "Polls", 5},
      {"a byte-order mark", "\xEF\xBB\xBFPolls=5\n", "", "Polls", 5},
      {"a header left open", "[NumbradoDlg.cpp\nleft=3\n", "NumbradoDlg.cpp", "left", 3},
      {"no key", "[General]\n=5\nPolls\n", "", "Polls", std::nullopt},
      {"a section that names nothing", "[]\nPolls=5\n", "", "Polls", std::nullopt},
      {"NUL ends a value", std::string("[General]\nPolls=5\0x\n", 19), "", "Polls", 5},
      {"a value too long to be a number", "[General]\nPolls=" + std::string(70000, '1') + "\n", "",
       "Polls", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    EXPECT_EQ(FindIniWord(row.text, row.section, row.entry), row.expected);
  }
}

// Writing: only the values written change; what a write adds reads back.
TEST(IniFileTest, AnEditChangesOnlyTheValuesWritten) {
  struct Row {
    const char* why;
    std::string before;
    std::vector<IniValue> values;
    std::string after;
  };
  const Row rows[] = {
      {"every copy of a name", "[General]\nPolls=1\nx=2\nPolls=3\n", {{"", "Polls", 9}},
       "[General]\nPolls=9\nx=2\nPolls=9\n"},
      {"the later of two writes", "", {{"", "Polls", 1}, {"", "Polls", 2}}, "[General]\nPolls=2\n"},
      {"a byte-order mark stays", "\xEF\xBB\xBFPolls=5\n", {{"", "Polls", 6}}, "\xEF\xBB\xBFPolls=6\n"},
      {"[General] goes after a byte-order mark", "\xEF\xBB\xBF[Other]\nx=1\n", {{"", "Polls", 6}},
       "\xEF\xBB\xBF[General]\nPolls=6\n\n[Other]\nx=1\n"},
      {"CR endings stay", "[General]\rPolls=5\r", {{"", "Polls", 6}}, "[General]\rPolls=6\r"},
      {"a name keeps its spelling", "[General]\nPol%6Cs=5\n", {{"", "Polls", 6}}, "[General]\nPol%6Cs=6\n"},
      // Found by the fuzz target: a name that reaches a section from [General].
      {"a name with its section in it", "Polls=5\rNumbradoDlg.cpp/left=", {{"NumbradoDlg.cpp", "left", -8}},
       "Polls=5\rNumbradoDlg.cpp/left=-8"},
      {"a section named general in another case",
       "", {{"general", "x", 1}}, "[%67eneral]\nx=1\n"},
      // Its comments are a section's lines too.
      {"a new entry after the last line of a section's last block",
       "[A]\nx=1\n\n[B]\ny=2\n[A]\nz=3\n\n; end\n\n", {{"A", "w", 4}},
       "[A]\nx=1\n\n[B]\ny=2\n[A]\nz=3\n\n; end\nw=4\n\n"},
      // Found by the fuzz target: the entries of a section that ends the text
      // come before a new section.
      {"a value going on at the end, then a new section", "[A]\nx=a\\", {{"B", "z", 2}, {"A", "y", 1}},
       "[A]\nx=a\\\n\ny=1\n\n[B]\nz=2\n"},
      {"a lone CR at the end stays one line ending", "[A]\rx=a\\\r", {{"B", "z", 2}},
       "[A]\rx=a\\\r\r\n[B]\nz=2\n"},
      {"an endless line stays", "[Junk]\nx=" + std::string(70000, 'y'), {{"Junk", "z", 1}},
       "[Junk]\nx=" + std::string(70000, 'y') + "\nz=1\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    const std::string after = WithIniValues(row.before, row.values);
    EXPECT_EQ(after, row.after);
    for (const auto& v : row.values) {
      // With Polls written as 1 and then 2, both passes expect 2.
      std::int32_t last = v.value;  // the later write of a name wins
      for (const auto& w : row.values)
        if (w.section == v.section && w.entry == v.entry) last = w.value;
      EXPECT_EQ(FindIniWord(after, v.section, v.entry), static_cast<std::uint32_t>(last));
    }
  }
}

// A source that fails is a failed write, never a short file.
TEST(IniFileTest, AnUnreadableTextIsNoEdit) {
  // Shared by both calls below and never reset: the editor gets one byte and then -1, while
  // FindIniWord gets -1 at its first read.
  int calls = 0;
  const IniSource failing = [&calls](char* buffer, std::size_t) -> std::ptrdiff_t {
    if (calls++ > 0) return -1;
    buffer[0] = '[';
    return 1;
  };
  std::string out;
  // Rewind and sink both succeed, so only the source can cause the false.
  EXPECT_FALSE(WriteIniWithValues(failing, [] { return true; }, {{"", "Polls", 1}},
                                  [&out](std::string_view bytes) { out += bytes; return true; }));
  EXPECT_EQ(FindIniWord(failing, "", "Polls"), std::nullopt);
}

}  // namespace
}  // namespace numbrado
