#include "HelpText.h"

#include <utility>

#include "Catalogue.h"
#include "GeneratorKeywords.h"
#include "Odds.h"
#include "OddsTiers.h"
#include "TicketStream.h"

namespace numbrado::cli::help {

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return WithFacts(text);
}

std::string WithFacts(std::string_view help) {
  const std::pair<std::string_view, std::string> facts[] = {
      {"@LAST_LOTTERY@", std::to_string(BuildCatalogue().size() - 1)},
      {"@MAX_UNIQUE@", GroupDigits(kMaxUniqueTickets)},
      {"@TIERS_MAX_PICKS@", std::to_string(kTiersMaxPicks)},
      {"@GENERATORS@", std::string(kGeneratorKeywordList)},
  };
  std::string text(help);
  for (const auto& [name, value] : facts) {
    for (std::size_t at; (at = text.find(name)) != std::string::npos;) text.replace(at, name.size(), value);
  }
  return text;
}

}  // namespace numbrado::cli::help
