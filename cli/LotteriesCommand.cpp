// numbrado-cli lotteries: the built-in lottery formats, in the list's order.
#include <cstdint>
#include <string>
#include <vector>

#include "Arguments.h"
#include "Catalogue.h"
#include "Commands.h"
#include "Errors.h"
#include "HelpText.h"
#include "Output.h"
#include "TicketBatch.h"

namespace numbrado::cli {
namespace {

std::string LotteriesHelp() {
  return help::Join({
      "Usage: numbrado-cli lotteries [--format=text|json]\n"
      "List the built-in lottery formats in the order of the lottery list: the\n"
      "position (for 'draw --lottery'), the picks, the pool and the label. Text\n"
      "has one tab-separated line per lottery.\n"
      "\n"
      "  -f, --format=FORMAT  text (the default) or json\n",
      help::kNarrowHelp,
  });
}

// One tab-separated line: position, picks, pool, label.
void AppendTextLine(std::string& out, std::uint32_t position, const LotteryEntry& entry) {
  AppendDecimal(out, position);
  out += '\t';
  AppendDecimal(out, entry.picks);
  out += '\t';
  AppendDecimal(out, entry.pool);
  out += '\t';
  out += entry.label;
  out += '\n';
}

// One object of the JSON array, on a line of its own.
void AppendJsonObject(std::string& out, std::uint32_t position, const LotteryEntry& entry) {
  out += position == 0 ? "\n  {\"position\": " : ",\n  {\"position\": ";
  AppendDecimal(out, position);
  out += ", \"picks\": ";
  AppendDecimal(out, entry.picks);
  out += ", \"pool\": ";
  AppendDecimal(out, entry.pool);
  out += ", \"label\": ";
  AppendJsonString(out, entry.label);
  out += '}';
}

std::string Listing(Format format) {
  const LotteryCatalogue catalogue = BuildCatalogue();
  const std::vector<std::size_t> order = CatalogueListOrder(catalogue);
  std::string out;
  if (format == Format::Json) out += "[";
  for (std::size_t position = 0; position < order.size(); ++position) {
    const auto shown = static_cast<std::uint32_t>(position);
    if (format == Format::Json) {
      AppendJsonObject(out, shown, catalogue[order[position]]);
    } else {
      AppendTextLine(out, shown, catalogue[order[position]]);
    }
  }
  if (format == Format::Json) out += "\n]\n";
  return out;
}

}  // namespace

int RunLotteries(std::span<const std::string_view> args) {
  static constexpr OptionSpec kSpecs[] = {{"format", 'f', true}};
  const ParsedArguments parsed = ParseArguments(args, kSpecs);
  if (parsed.help) {
    WriteToStandardOutput(LotteriesHelp());
    return kExitOk;
  }
  RejectOperands(parsed);
  Format format = Format::Text;
  for (const auto& option : parsed.options) format = ParseFormat(option.second, false);
  WriteToStandardOutput(Listing(format));
  return kExitOk;
}

}  // namespace numbrado::cli
