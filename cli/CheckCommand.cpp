// numbrado-cli check: tickets, as draw writes them, against the drawn numbers.
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "CheckOptions.h"
#include "Commands.h"
#include "Errors.h"
#include "HelpText.h"
#include "Matcher.h"
#include "NamedStream.h"
#include "Output.h"
#include "Spool.h"
#include "TicketReader.h"

namespace numbrado::cli {

namespace {

std::string CheckHelp() {
  return help::Join({
      "Usage: numbrado-cli check --draw=N1,N2,... [--lottery=POSITION | --picks=K --pool=N]\n"
      "                          [--bonus=B/M] [--each] [--format=text|json] [FILE]\n"
      "Check tickets against the drawn numbers and count how many tickets match\n"
      "each number of them. The tickets are read from FILE, or standard input when\n"
      "there is none or it is -, in any format draw writes: text (tabs), csv\n"
      "(commas) or json (its \"tickets\" array).\n"
      "\n"
      "  -d, --draw=NUMBERS      the K drawn numbers, separated by commas\n",
      help::kLottery, help::kPicksWithPool, help::kPool,
      "      --bonus=B/M         two-pool tickets, as 'draw --bonus' writes them:\n"
      "                            --draw gives the bonus numbers after a '+'\n"
      "                            (3,11,29,42,60+7) and the counts are by main and\n"
      "                            bonus matches, 'Match m + b: COUNT'\n"
      "      --each              first one line per ticket: its number (from 1),\n"
      "                            a tab and how many of its numbers were drawn\n"
      "  -f, --format=FORMAT     text (the default): 'Match m: COUNT' for every m\n"
      "                            from K down to 0; json: one object\n",
      help::kHelp,
      "\n"
      "A ticket with the wrong count of numbers, a number outside 1..N, a number\n"
      "twice or something that is not a number ends the run with exit status 1 and\n"
      "one line naming the line of the input; nothing is written to standard output.\n",
  });
}

// The counts of tickets by their matches, from K down to 0 (two pools: by
// main matches m from K down, then bonus matches b from B down, at
// counts[m * (B + 1) + b]): text lines or one JSON object.
std::string Report(const CheckRequest& request, const std::vector<std::uint64_t>& counts,
                   std::uint64_t tickets) {
  const std::size_t across = std::size_t{request.bonusPicks} + 1;
  auto name = [&](std::size_t at) {
    return request.bonusPicks == 0 ? std::to_string(at)
                                   : std::to_string(at / across) + " + " + std::to_string(at % across);
  };
  std::string report;
  if (request.format != Format::Json) {
    for (std::size_t at = counts.size(); at-- > 0;) {
      report += "Match " + name(at) + ": " + std::to_string(counts[at]) + "\n";
    }
    return report;
  }
  auto list = [&](const std::vector<std::uint32_t>& numbers) {
    for (std::size_t i = 0; i < numbers.size(); ++i) {
      if (i > 0) report += ',';
      report += std::to_string(numbers[i]);
    }
  };
  report += "{\"draw\":[";
  list(request.draw);
  if (request.bonusPicks > 0) {
    report += "],\"bonus\":[";
    list(request.bonusDraw);
  }
  report += "],\"tickets\":" + std::to_string(tickets) + ",\"matches\":{";
  for (std::size_t at = counts.size(); at-- > 0;) {
    std::string key = name(at);
    if (request.bonusPicks > 0) key = std::to_string(at / across) + "+" + std::to_string(at % across);
    report += "\"" + key + "\":" + std::to_string(counts[at]);
    if (at > 0) report += ',';
  }
  report += "}}\n";
  return report;
}

// The --each line of ticket `number`: its number, a tab, its matches (two
// pools: "m+b").
void SpoolEachLine(Spool& spool, std::uint64_t number, std::uint32_t matches,
                   std::optional<std::uint32_t> bonusMatches = std::nullopt) {
  char* p = spool.Room();
  p = std::to_chars(p, p + 20, number).ptr;
  *p++ = '\t';
  p = Output::WriteDecimal(p, matches);
  if (bonusMatches) {
    *p++ = '+';
    p = Output::WriteDecimal(p, *bonusMatches);
  }
  *p++ = '\n';
  spool.Commit(p);
}

}  // namespace

int RunCheck(std::span<const std::string_view> args) {
  bool help = false;
  const CheckRequest request = ParseCheck(args, help);
  if (help) {
    WriteToStandardOutput(CheckHelp());
    return kExitOk;
  }

  NamedStream stream(request.input, NamedStream::Mode::Read);
  BlockInput input(stream.File(), stream.Name());
  std::optional<Spool> each;
  if (request.each) each.emplace();

  Matcher matcher(request.picks, request.pool, request.draw);
  const std::unique_ptr<TicketReader> reader =
      OpenTicketReader(input, {request.picks, request.pool, request.bonusPicks, request.bonusPool});
  const std::size_t across = std::size_t{request.bonusPicks} + 1;
  std::vector<std::uint64_t> counts((std::size_t{request.picks} + 1) * across, 0);
  std::uint64_t tickets = 0;
  Ticket ticket;
  std::string why;
  if (request.bonusPicks == 0) {
    while (reader->Next(ticket)) {
      const std::uint32_t matches = matcher.Match(ticket.numbers, why);
      if (!why.empty()) throw RunError(reader->Where() + ": " + why);
      ++counts[matches];
      ++tickets;
      if (each) SpoolEachLine(*each, tickets, matches);
    }
  } else {
    Matcher bonusMatcher(request.bonusPicks, request.bonusPool, request.bonusDraw);
    while (reader->Next(ticket)) {
      const std::uint32_t matches = matcher.Match(ticket.numbers, why);
      if (!why.empty()) throw RunError(reader->Where() + ": " + why);
      const std::uint32_t bonusMatches = bonusMatcher.Match(ticket.bonus, why);
      if (!why.empty()) throw RunError(reader->Where() + ": bonus numbers: " + why);
      ++counts[matches * across + bonusMatches];
      ++tickets;
      if (each) SpoolEachLine(*each, tickets, matches, bonusMatches);
    }
  }

  // The whole input was good: now, and only now, the output.
  Output out;
  if (each) each->CopyTo(out);
  out.Append(Report(request, counts, tickets));
  out.Close();
  return kExitOk;
}

}  // namespace numbrado::cli
