#include "TicketStyle.h"

namespace numbrado {
namespace {

// Where `part` first stands in `text`; an empty part stands nowhere.
std::size_t Find(std::string_view text, std::string_view part) {
  return part.empty() ? std::string_view::npos : text.find(part);
}

}  // namespace

std::string RestyleTickets(std::string_view text, const TicketStyle& from, const TicketStyle& to) {
  std::string out;
  out.reserve(text.size());
  bool first = true;
  while (!text.empty()) {
    const std::string_view open = first ? from.firstOpen : from.open;
    if (text.starts_with(open)) text.remove_prefix(open.size());
    const std::size_t end = Find(text, from.close);
    const bool closed = end != std::string_view::npos;
    std::string_view numbers = text.substr(0, end);
    text.remove_prefix(closed ? end + from.close.size() : text.size());
    if (from.separatorAfterLast && numbers.ends_with(from.separator))
      numbers.remove_suffix(from.separator.size());

    out += first ? to.firstOpen : to.open;
    first = false;
    // The numbers' digits stay as they are; only what stands between them changes.
    if (!numbers.empty()) {
      for (std::size_t at = Find(numbers, from.separator); at != std::string_view::npos;
           at = Find(numbers, from.separator)) {
        out += numbers.substr(0, at);
        out += to.separator;
        numbers.remove_prefix(at + from.separator.size());
      }
      out += numbers;
      if (to.separatorAfterLast) out += to.separator;
    }
    if (closed) out += to.close;
  }
  return out;
}

}  // namespace numbrado
