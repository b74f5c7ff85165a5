// What the picker's window refuses before drawing: more text than it shows,
// and quiet batches (250 tickets or fewer, drawn without a break) that hold
// too many numbers or need too many draws.
#include <gtest/gtest.h>

#include <string>

#include "BatchBounds.h"
#include "TicketBatch.h"

namespace numbrado {
namespace {

enum class Expect { Drawn, TooMuchText, TooManyNumbers, TooManyDraws };

struct Row {
  const char* why;
  std::uint32_t tickets, picks, pool;
  GeneratorKind kind;
  Expect expect;  // where the text fits the window
};

// Tickets of 6 of 49 have lines of at most 20 bytes.
constexpr auto kMostTicketsOf6 = static_cast<std::uint32_t>(kMaxWindowTextBytes / 20);

TEST(WhyTooMuchForWindow, RefusesWhatTheWindowCannotTake) {
  constexpr auto R = GeneratorKind::Recommended;
  const Row rows[] = {
      {"an everyday batch", 10, 6, 49, R, Expect::Drawn},
      {"the most tickets of 6 the window shows", kMostTicketsOf6, 6, 49, R, Expect::Drawn},
      {"one ticket more", kMostTicketsOf6 + 1, 6, 49, R, Expect::TooMuchText},
      {"a stored count of 4294967295", 4294967295u, 6, 49, R, Expect::TooMuchText},
      {"empty tickets take no text", 4294967295u, 0, 49, R, Expect::Drawn},
      {"one line beyond the window", 1, 9999999, 10000000, R, Expect::TooMuchText},
      {"quiet, 1000000 numbers", 1, 1000000, 1000000000, R, Expect::Drawn},
      {"quiet, one number more", 1, 1000001, 1000000000, R, Expect::TooManyNumbers},
      {"quiet, 250 x 4000", 250, 4000, 4000000, R, Expect::Drawn},
      {"quiet, 250 x 4000 of 4000: 8.9 million draws", 250, 4000, 4000, R, Expect::TooManyDraws},
      {"busy: draws are not counted", 251, 4000, 4000, R, Expect::Drawn},
      {"can never complete: left to the engine", 1, 40000, 50000, GeneratorKind::Standard,
       Expect::Drawn},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const std::string why = WhyTooMuchForWindow(row.picks, row.pool, row.tickets, row.kind);
    const bool textFits =
        std::uint64_t{row.tickets} * LongestTicketLine(row.picks, row.pool) <= kMaxWindowTextBytes ||
        row.picks == 0;
    const Expect expect = textFits ? row.expect : Expect::TooMuchText;
    switch (expect) {
      case Expect::Drawn: EXPECT_EQ(why, ""); break;
      case Expect::TooMuchText:
        EXPECT_NE(why.find("of text; the window shows at most"), std::string::npos) << why;
        break;
      case Expect::TooManyNumbers:
        EXPECT_NE(why.find("at most 1000000 numbers in all"), std::string::npos) << why;
        break;
      case Expect::TooManyDraws:
        EXPECT_NE(why.find("at most about 4000000 draws; these need about 8"), std::string::npos)
            << why;
        break;
    }
    // Every refusal says where such a batch can be drawn.
    if (!why.empty()) {
      EXPECT_NE(why.find("numbrado-cli"), std::string::npos) << why;
    }
  }
}

}  // namespace
}  // namespace numbrado
