#include "Commands.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <optional>
#include <string>

#include "Arguments.h"
#include "Catalogue.h"
#include "Check.h"
#include "Errors.h"
#include "Generators.h"
#include "Odds.h"
#include "OddsTiers.h"
#include "Output.h"
#include "Progress.h"
#include "TicketBatch.h"
#include "TicketStream.h"
#include "WheelCommand.h"

#ifndef NUMBRADO_VERSION
#define NUMBRADO_VERSION "unknown"
#endif

namespace numbrado::cli {
namespace {

constexpr std::string_view kMainHelp =
    "Usage: numbrado-cli draw [OPTION]...\n"
    "  or:  numbrado-cli odds K N [--bonus=B/M] [--tiers [--format=FORMAT]]\n"
    "  or:  numbrado-cli lotteries [--format=FORMAT]\n"
    "  or:  numbrado-cli check --draw=N1,N2,... [OPTION]... [FILE]\n"
    "  or:  numbrado-cli wheel --numbers=LIST --picks=K --guarantee=T[/M] [OPTION]...\n"
    "  or:  numbrado-cli --help | --version\n"
    "Propose lottery tickets: K distinct numbers out of 1..N, drawn by one of\n"
    "three seeded generators, and state the odds of a ticket.\n"
    "\n"
    "Commands:\n"
    "  draw        draw a batch of tickets\n"
    "  odds K N    print the odds of one ticket of K numbers out of N;\n"
    "                with --tiers, of matching each number of them\n"
    "  lotteries   list the built-in lottery formats\n"
    "  check       count how many numbers of each ticket (in any format draw\n"
    "                writes, from FILE or standard input) were drawn\n"
    "  wheel       tickets from your own numbers with a guarantee: T of the\n"
    "                drawn numbers on one ticket whenever M of them are yours\n"
    "\n"
    "Options of draw:\n"
    "  -l, --lottery=POSITION  a built-in lottery by its position in the list,\n"
    "                            0 to @LAST_LOTTERY@ (see 'numbrado-cli lotteries'); default 0\n"
    "  -k, --picks=K           numbers on each ticket (together with --pool)\n"
    "  -n, --pool=N            numbers run from 1 to N (together with --picks)\n"
    "  -g, --generator=NAME    standard, minimal or recommended (the default)\n"
    "  -s, --seed=S            0 to 4294967295; default: the current time in\n"
    "                            seconds, which is then printed on standard error\n"
    "  -t, --tickets=T         how many tickets (default 1)\n"
    "  -f, --format=FORMAT     text (the default), csv or json\n"
    "  -o, --output=FILE       write to FILE (created or truncated); - is stdout\n"
    "  -q, --quiet             show no progress bar\n"
    "      --unique            no two tickets alike: a ticket equal to an earlier\n"
    "                            one is drawn again; at most @MAX_UNIQUE@ tickets\n"
    "      --bonus=B/M         a second pool: B bonus numbers from 1..M on every\n"
    "                            ticket, drawn after its main numbers\n"
    "\n"
    "Options of odds:\n"
    "      --bonus=B/M         a ticket with B bonus numbers from 1..M as well\n"
    "      --tiers             the odds of matching exactly m of the K numbers,\n"
    "                            for every m (K up to @TIERS_MAX_PICKS@)\n"
    "  -f, --format=FORMAT     with --tiers: text (the default) or json\n"
    "\n"
    "Options of check:\n"
    "  -d, --draw=NUMBERS      the drawn numbers, separated by commas\n"
    "  -l, --lottery, -k, --picks, -n, --pool, --bonus  as for draw\n"
    "      --each              one line per ticket first: its number, a tab and\n"
    "                            its matches\n"
    "  -f, --format=FORMAT     text (the default) or json\n"
    "\n"
    "Options of wheel:\n"
    "  -N, --numbers=LIST      your numbers: commas, A-B for a run (at most 64)\n"
    "  -k, --picks=K           numbers on each ticket\n"
    "  -G, --guarantee=T[/M]   T on one ticket if M are drawn (M is T if not given)\n"
    "  -f, --format, -o, --output, -q, --quiet  as for draw\n"
    "\n"
    "Options of lotteries:\n"
    "  -f, --format=FORMAT     text (the default) or json\n"
    "\n"
    "  -h, --help     display this help and exit; after a command, its own help\n"
    "  -V, --version  output version information and exit\n"
    "\n"
    "Mandatory arguments to long options are mandatory for short options too.\n"
    "Long options may be abbreviated to any unambiguous beginning.\n"
    "\n"
    "Exit status:\n"
    "  0  success\n"
    "  1  a refused batch, bad tickets for check, or output or input that could\n"
    "       not be written or read\n"
    "  2  bad usage\n"
    "A closed pipe (as after '| head') ends the run quietly: on Linux by SIGPIPE,\n"
    "which a shell shows as 141; on Windows with exit status 141.\n"
    "\n"
    "Full documentation: man numbrado-cli\n"
    "Report bugs to the Numbrado developers, with the command line and the\n"
    "output of 'numbrado-cli --version'.\n";

constexpr std::string_view kVersion =
    "numbrado-cli " NUMBRADO_VERSION "\n"
    "Copyright (C) 2026 The Numbrado developers.\n"
    "License MIT: <https://opensource.org/license/mit>.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.\n";

constexpr std::string_view kDrawHelp =
    "Usage: numbrado-cli draw [--lottery=POSITION | --picks=K --pool=N] [OPTION]...\n"
    "Draw tickets of K distinct numbers from 1..N, one ticket per line, the\n"
    "numbers in ascending order. The same seed always gives the same tickets.\n"
    "\n"
    "  -l, --lottery=POSITION  a built-in lottery by its position in the list,\n"
    "                            0 to @LAST_LOTTERY@ (see 'numbrado-cli lotteries'); default 0\n"
    "  -k, --picks=K           numbers on each ticket (together with --pool)\n"
    "  -n, --pool=N            numbers run from 1 to N (together with --picks)\n"
    "  -g, --generator=NAME    standard, minimal or recommended (the default)\n"
    "  -s, --seed=S            0 to 4294967295; default: the current time in\n"
    "                            seconds, which is then printed on standard error\n"
    "  -t, --tickets=T         how many tickets (default 1)\n"
    "  -f, --format=FORMAT     text (default): a tab after every number, CR LF\n"
    "                            after every ticket, as the desktop program shows it;\n"
    "                            csv: numbers separated by commas, LF line endings;\n"
    "                            json: one object with the tickets and the odds\n"
    "  -o, --output=FILE       write to FILE (created or truncated); - is stdout\n"
    "  -q, --quiet             show no progress bar\n"
    "      --unique            no two tickets alike: a ticket equal to an earlier\n"
    "                            one is drawn again; at most @MAX_UNIQUE@ tickets\n"
    "      --bonus=B/M         two pools: after its K main numbers each ticket\n"
    "                            draws B bonus numbers from 1..M with the same\n"
    "                            generator; text shows '+' and a tab before them,\n"
    "                            csv puts them last, json gives each ticket as\n"
    "                            {\"numbers\": [...], \"bonus\": [...]}\n"
    "  -h, --help              display this help and exit\n"
    "\n"
    "A progress bar shows on standard error during a long batch when that is a\n"
    "terminal the tickets do not go to. A batch the chosen generator can never\n"
    "complete is refused (exit status 1).\n";

constexpr std::string_view kOddsHelp =
    "Usage: numbrado-cli odds K N [--bonus=B/M] [--tiers [--format=text|json]]\n"
    "Print the odds that one ticket of K numbers out of 1..N matches the draw,\n"
    "e.g. 'Your odds of winning are 1 in 13,983,816' for 6 of 49.\n"
    "\n"
    "      --bonus=B/M      two pools: the ticket holds B bonus numbers from 1..M\n"
    "                         too; the odds are 1 in C(N, K) x C(M, B), exact,\n"
    "                         and the tiers are 'Match m + b of K + B: 1 in X'\n"
    "                         for every m from K down and b from B down\n"
    "      --tiers          print the number of combinations, then for every m\n"
    "                         from K down the odds of matching exactly m of the\n"
    "                         K numbers, e.g. 'Match 3 of 6: 1 in 56.66', exact\n"
    "                         (two decimals, rounded, unless a whole number);\n"
    "                         K at most @TIERS_MAX_PICKS@\n"
    "  -f, --format=FORMAT  with --tiers: text (the default) or json, one object\n"
    "                         whose big numbers are decimal strings\n"
    "  -h, --help           display this help and exit\n";

constexpr std::string_view kLotteriesHelp =
    "Usage: numbrado-cli lotteries [--format=text|json]\n"
    "List the built-in lottery formats in the order of the lottery list: the\n"
    "position (for 'draw --lottery'), the picks, the pool and the label. Text\n"
    "has one tab-separated line per lottery.\n"
    "\n"
    "  -f, --format=FORMAT  text (the default) or json\n"
    "  -h, --help           display this help and exit\n";


struct GeneratorOption {
  std::string_view name;
  GeneratorKind kind;
};
constexpr GeneratorOption kGenerators[] = {
    {"standard", GeneratorKind::Standard},
    {"minimal", GeneratorKind::Minimal},
    {"recommended", GeneratorKind::Recommended},
};

void WriteAll(std::string_view text) {
  Output out;
  out.Append(text);
  out.Close();
}

const GeneratorOption& ParseGenerator(std::string_view text) {
  for (const GeneratorOption& g : kGenerators) {
    if (g.name == text) return g;
  }
  throw UsageError("--generator: unknown generator " + Quoted(text) +
                   " (standard, minimal or recommended)");
}

void RejectOperands(const ParsedArguments& parsed) {
  if (!parsed.operands.empty()) {
    throw UsageError("unexpected argument " + Quoted(parsed.operands.front()), true);
  }
}

void AppendJsonString(std::string& out, std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      out += "\\u00";
      out += kHex[u >> 4];
      out += kHex[u & 15];
    } else {
      out += c;
    }
  }
  out += '"';
}

// ---- draw ----

struct DrawRequest {
  std::uint32_t picks = 0;
  std::uint32_t pool = 0;
  GeneratorOption generator = kGenerators[2];
  std::uint32_t seed = 0;
  bool seedGiven = false;
  std::uint32_t tickets = 1;
  Format format = Format::Text;
  std::string output;
  bool quiet = false;
  bool unique = false;
  std::optional<BonusShape> bonus;
};

DrawRequest ParseDraw(std::span<const std::string_view> args, bool& help) {
  static constexpr OptionSpec kSpecs[] = {
      {"lottery", 'l', true}, {"picks", 'k', true},   {"pool", 'n', true},
      {"generator", 'g', true}, {"seed", 's', true},  {"tickets", 't', true},
      {"format", 'f', true},  {"output", 'o', true},  {"quiet", 'q', false},
      {"unique", '\2', false}, {"bonus", '\4', true},
  };
  const ParsedArguments parsed = ParseArguments(args, kSpecs);
  help = parsed.help;
  DrawRequest request;
  if (help) return request;

  std::optional<std::uint32_t> lottery, picks, pool;
  for (const auto& [spec, value] : parsed.options) {
    const std::string what = "--" + std::string(spec->name);
    switch (spec->letter) {
      case 'l': lottery = ParseNumber(what, value); break;
      case 'k': picks = ParseNumber(what, value); break;
      case 'n': pool = ParseNumber(what, value); break;
      case 'g': request.generator = ParseGenerator(value); break;
      case 's':
        request.seed = ParseNumber(what, value);
        request.seedGiven = true;
        break;
      case 't': request.tickets = ParseNumber(what, value); break;
      case 'f': request.format = ParseFormat(value, true); break;
      case 'o':
        if (value.empty()) throw UsageError("--output: needs a file name");
        request.output = value;
        break;
      case 'q': request.quiet = true; break;
      case '\2': request.unique = true; break;
      case '\4': request.bonus = ParseBonus(value); break;
      default: break;
    }
  }

  RejectOperands(parsed);
  const TicketShape shape = ChooseTicketShape(lottery, picks, pool);
  request.picks = shape.picks;
  request.pool = shape.pool;
  return request;
}

void AppendJsonHead(std::string& out, const DrawRequest& request) {
  out += "{\"picks\": ";
  AppendDecimal(out, request.picks);
  out += ", \"pool\": ";
  AppendDecimal(out, request.pool);
  if (request.bonus) {
    out += ", \"bonus_picks\": ";
    AppendDecimal(out, request.bonus->picks);
    out += ", \"bonus_pool\": ";
    AppendDecimal(out, request.bonus->pool);
  }
  out += ", \"generator\": \"";
  out += request.generator.name;
  out += "\", \"seed\": ";
  AppendDecimal(out, request.seed);
  out += ", \"tickets\": [";
}

int RunDraw(std::span<const std::string_view> args) {
  bool help = false;
  DrawRequest request = ParseDraw(args, help);
  if (help) {
    WriteAll(WithFacts(kDrawHelp));
    return kExitOk;
  }
  if (!request.seedGiven) request.seed = static_cast<std::uint32_t>(std::time(nullptr));

  GeneratorSet generators;
  generators.Reseed(request.seed);
  TicketSpec spec{request.picks, request.pool, request.generator.kind, request.tickets, request.unique};
  if (request.bonus) {
    spec.bonusPicks = request.bonus->picks;
    spec.bonusPool = request.bonus->pool;
  }
  if (request.tickets > 0) {
    // Streaming needs no room for the whole batch, only for one ticket.
    if (std::string why = WhyTicketTooLarge(request.picks, request.pool); !why.empty()) {
      throw RunError(why);
    }
    if (request.bonus) {
      if (std::string why = WhyTicketTooLarge(spec.bonusPicks, spec.bonusPool); !why.empty()) {
        why[0] = 'a';  // "A ticket of ..." goes on after the option's name
        throw RunError("--bonus: " + why);
      }
      const TicketPart parts[] = {{spec.picks, spec.pool}, {spec.bonusPicks, spec.bonusPool}};
      if (std::string why = WhyBatchCannotComplete(generators, parts, request.tickets, request.generator.kind);
          !why.empty()) {
        throw RunError(why);
      }
    } else if (std::string why = WhyBatchCannotComplete(generators, request.picks, request.pool,
                                                        request.tickets, request.generator.kind);
               !why.empty()) {
      throw RunError(why);
    }
    if (request.unique) {
      if (std::string why = WhyUniqueBatchRefused(spec); !why.empty()) throw RunError(why);
    }
  }

  Output out(request.output);
  Progress progress(request.tickets, !request.quiet && ProgressWanted(out.Descriptor()));
  if (!request.seedGiven) {
    // Told once the tickets it made exist: a run that fails before then
    // reports its error alone.
    out.OnFirstWrite([&progress, seed = request.seed] {
      progress.Say("numbrado-cli: seed " + std::to_string(seed));
    });
  }
  switch (request.format) {
    case Format::Text:
      if (request.bonus) {
        StreamTickets(generators, spec, kTextBonusStyle, out, progress);
      } else {
        StreamTickets(generators, spec, kTextStyle, out, progress);
      }
      break;
    case Format::Csv:
      if (request.bonus) {
        StreamTickets(generators, spec, spec.picks > 0 ? kCsvBonusStyle : kCsvBonusOnlyStyle, out, progress);
      } else {
        StreamTickets(generators, spec, kCsvStyle, out, progress);
      }
      break;
    case Format::Json: {
      std::string head;
      AppendJsonHead(head, request);
      out.Append(head);
      if (request.bonus) {
        StreamTickets(generators, spec, kJsonBonusStyle, out, progress);
      } else {
        StreamTickets(generators, spec, kJsonStyle, out, progress);
      }
      std::string tail = "], \"odds\": ";
      AppendJsonString(tail, request.bonus ? FormatBonusOdds(spec.picks, spec.pool, spec.bonusPicks, spec.bonusPool)
                                           : FormatOdds(request.picks, request.pool));
      tail += "}\n";
      out.Append(tail);
      break;
    }
  }
  progress.Finish();
  out.Close();
  return kExitOk;
}

// ---- odds ----

int RunOdds(std::span<const std::string_view> args) {
  // K and N have no sign: "-6" is a wrong number, not an unknown option.
  for (std::string_view arg : args) {
    if (arg == "--") break;
    if (arg.size() >= 2 && arg[0] == '-' && arg[1] >= '0' && arg[1] <= '9') ParseNumber("odds", arg);
  }
  static constexpr OptionSpec kSpecs[] = {{"tiers", '\1', false}, {"format", 'f', true}, {"bonus", '\4', true}};
  const ParsedArguments parsed = ParseArguments(args, kSpecs);
  if (parsed.help) {
    WriteAll(WithFacts(kOddsHelp));
    return kExitOk;
  }
  bool tiers = false;
  std::optional<Format> format;
  std::optional<BonusShape> bonus;
  for (const auto& [spec, value] : parsed.options) {
    if (spec->letter == 'f') {
      format = ParseFormat(value, false);
    } else if (spec->letter == '\4') {
      bonus = ParseBonus(value);
    } else {
      tiers = true;
    }
  }
  if (parsed.operands.size() < 2) throw UsageError("odds needs K and N, e.g. 'odds 6 49'", true);
  if (parsed.operands.size() > 2) throw UsageError("unexpected argument " + Quoted(parsed.operands[2]), true);
  const std::uint32_t picks = ParseNumber("K", parsed.operands[0]);
  const std::uint32_t pool = ParseNumber("N", parsed.operands[1]);
  if (format && !tiers) throw UsageError("--format goes with --tiers", true);
  if (picks > pool) throw UsageError(kPicksTooLargeMessage);
  if (bonus) {
    WriteAll(tiers ? FormatBonusOddsTiers(picks, pool, bonus->picks, bonus->pool, format == Format::Json)
                   : FormatBonusOdds(picks, pool, bonus->picks, bonus->pool) + "\n");
    return kExitOk;
  }
  if (tiers) {
    WriteAll(FormatOddsTiers(picks, pool, format == Format::Json));
    return kExitOk;
  }
  WriteAll(FormatOdds(picks, pool) + "\n");
  return kExitOk;
}

// ---- lotteries ----

int RunLotteries(std::span<const std::string_view> args) {
  static constexpr OptionSpec kSpecs[] = {{"format", 'f', true}};
  const ParsedArguments parsed = ParseArguments(args, kSpecs);
  if (parsed.help) {
    WriteAll(kLotteriesHelp);
    return kExitOk;
  }
  RejectOperands(parsed);
  Format format = Format::Text;
  for (const auto& option : parsed.options) format = ParseFormat(option.second, false);

  const LotteryCatalogue catalogue = BuildCatalogue();
  const std::vector<std::size_t> order = CatalogueListOrder(catalogue);
  std::string buffer;
  if (format == Format::Json) buffer += "[";
  for (std::size_t position = 0; position < order.size(); ++position) {
    const LotteryEntry& entry = catalogue[order[position]];
    const auto shownPosition = static_cast<std::uint32_t>(position);
    if (format == Format::Text) {
      AppendDecimal(buffer, shownPosition);
      buffer += '\t';
      AppendDecimal(buffer, entry.picks);
      buffer += '\t';
      AppendDecimal(buffer, entry.pool);
      buffer += '\t';
      buffer += entry.label;
      buffer += '\n';
    } else {
      buffer += position == 0 ? "\n  {\"position\": " : ",\n  {\"position\": ";
      AppendDecimal(buffer, shownPosition);
      buffer += ", \"picks\": ";
      AppendDecimal(buffer, entry.picks);
      buffer += ", \"pool\": ";
      AppendDecimal(buffer, entry.pool);
      buffer += ", \"label\": ";
      AppendJsonString(buffer, entry.label);
      buffer += '}';
    }
  }
  if (format == Format::Json) buffer += "\n]\n";
  WriteAll(buffer);
  return kExitOk;
}

}  // namespace

int RunCommandLine(std::span<const std::string_view> args) {
  static constexpr OptionSpec kSpecs[] = {{"version", 'V', false}};
  const ParsedArguments parsed = ParseArguments(args, kSpecs, true);
  if (parsed.help) {
    WriteAll(WithFacts(kMainHelp));
    return kExitOk;
  }
  if (!parsed.options.empty()) {
    WriteAll(kVersion);
    return kExitOk;
  }
  if (parsed.operands.empty()) throw UsageError("missing command (draw, odds, lotteries, check or wheel)", true);
  const std::string& command = parsed.operands.front();
  const std::vector<std::string_view> rest(parsed.operands.begin() + 1, parsed.operands.end());
  if (command == "draw") return RunDraw(rest);
  if (command == "odds") return RunOdds(rest);
  if (command == "lotteries") return RunLotteries(rest);
  if (command == "check") return RunCheck(rest);
  if (command == "wheel") return RunWheel(rest);
  if (command == "help") {
    WriteAll(WithFacts(kMainHelp));
    return kExitOk;
  }
  throw UsageError("unknown command " + Quoted(command) + " (draw, odds, lotteries, check or wheel)", true);
}

}  // namespace numbrado::cli
