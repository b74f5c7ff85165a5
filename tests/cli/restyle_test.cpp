// The page writes its csv by restyling a batch text; numbrado-cli writes
// each ticket straight in the style asked for. The two must give the same
// bytes for the same tickets, in every format and every shape of ticket.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "Generators.h"
#include "Output.h"
#include "Progress.h"
#include "TicketBatch.h"
#include "TicketStream.h"
#include "TicketStyle.h"

namespace numbrado::cli {
namespace {

std::string Streamed(const TicketSpec& spec, std::uint32_t seed, const TicketStyle& style) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("numbrado-restyle-" + std::to_string(std::random_device{}()) + ".txt");
  {
    Output output(path.string());
    Progress progress(spec.tickets, false);
    GeneratorSet generators;
    generators.Reseed(seed);
    StreamTickets(generators, spec, style, output, progress);
    output.Close();
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  in.close();
  std::filesystem::remove(path);
  return text;
}

TEST(Restyle, ABatchTextRestyledIsWhatTheCliWrites) {
  struct Shape {
    std::uint32_t picks, pool, tickets;
    GeneratorKind kind;
  };
  // Small pools (one word of bits), a bitmap, a hash set, the widest numbers.
  const Shape shapes[] = {
      {6, 49, 300, GeneratorKind::Recommended}, {64, 64, 3, GeneratorKind::Standard},
      {1, 2, 5, GeneratorKind::Minimal},        {100, 100000, 4, GeneratorKind::Recommended},
      {5000, 6000, 2, GeneratorKind::Minimal},  {70, 4294967295u, 3, GeneratorKind::Recommended},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(std::to_string(shape.picks) + " of " + std::to_string(shape.pool));
    GeneratorSet generators;
    generators.Reseed(11);
    const TicketBatchResult batch =
        GenerateTickets(generators, shape.picks, shape.pool, shape.tickets, shape.kind, {});
    ASSERT_EQ(batch.outcome, TicketBatchResult::Outcome::Completed);
    const TicketSpec spec{shape.picks, shape.pool, shape.kind, shape.tickets};
    EXPECT_EQ(Streamed(spec, 11, kTextStyle), batch.Text());
    EXPECT_EQ(Streamed(spec, 11, kCsvStyle), RestyleTickets(batch.Text(), kTextStyle, kCsvStyle));
    EXPECT_EQ(Streamed(spec, 11, kJsonStyle), RestyleTickets(batch.Text(), kTextStyle, kJsonStyle));
  }
}

}  // namespace
}  // namespace numbrado::cli
