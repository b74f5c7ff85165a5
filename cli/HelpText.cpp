#include "HelpText.h"

#include "Arguments.h"

namespace numbrado::cli::help {

std::string Join(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text += piece;
  return WithFacts(text);
}

}  // namespace numbrado::cli::help
