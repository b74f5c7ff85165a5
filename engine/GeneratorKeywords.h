// The one-word names of the generators, as a command line or a link spells
// them: numbrado-cli's --generator and the web page's share link.
#pragma once

#include <optional>
#include <string_view>

#include "Generators.h"

namespace numbrado {

struct GeneratorKeyword {
  std::string_view word;
  GeneratorKind kind;
};
inline constexpr GeneratorKeyword kGeneratorKeywords[] = {
    {"standard", GeneratorKind::Standard},
    {"minimal", GeneratorKind::Minimal},
    {"recommended", GeneratorKind::Recommended},
};
// Every keyword, for a message or a help text that lists them.
inline constexpr std::string_view kGeneratorKeywordList = "standard, minimal or recommended";

// The generator `word` names; none for a word that names none.
constexpr std::optional<GeneratorKind> GeneratorOfKeyword(std::string_view word) {
  for (const GeneratorKeyword& k : kGeneratorKeywords) {
    if (k.word == word) return k.kind;
  }
  return std::nullopt;
}

// The keyword of `kind`; empty for GeneratorKind::None, which has none.
constexpr std::string_view KeywordOfGenerator(GeneratorKind kind) {
  for (const GeneratorKeyword& k : kGeneratorKeywords) {
    if (k.kind == kind) return k.word;
  }
  return {};
}

}  // namespace numbrado
