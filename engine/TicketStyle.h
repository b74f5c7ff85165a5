// How tickets are written as text: the desktop's batch text, csv and json.
// numbrado-cli writes every format with these, and the page turns its batch
// text into csv with them, so the two cannot write different bytes.
#pragma once

#include <string>
#include <string_view>

namespace numbrado {

// How one ticket is written.
struct TicketStyle {
  std::string_view firstOpen;  // before the first ticket's numbers
  std::string_view open;       // before every later ticket's numbers
  std::string_view separator;  // after each number
  bool separatorAfterLast;     // ... the last one included
  std::string_view close;      // after the numbers
};

// A tab after every number, CR LF after every ticket: the desktop batch text.
inline constexpr TicketStyle kTextStyle{"", "", "\t", true, "\r\n"};
inline constexpr TicketStyle kCsvStyle{"", "", ",", false, "\n"};
inline constexpr TicketStyle kJsonStyle{"[", ", [", ", ", false, "]"};

// A two-pool ticket is written as its main numbers in the first style,
// whose close leads over to the bonus numbers in the second: text
// "1\t2\t+\t7\t\r\n", csv "1,2,7", json {"numbers": [1, 2], "bonus": [7]}.
struct BonusTicketStyle {
  TicketStyle main;
  TicketStyle bonus;
};
inline constexpr BonusTicketStyle kTextBonusStyle{{"", "", "\t", true, "+\t"}, {"", "", "\t", true, "\r\n"}};
inline constexpr BonusTicketStyle kCsvBonusStyle{{"", "", ",", false, ","}, {"", "", ",", false, "\n"}};
// Without main numbers a csv line starts with the bonus numbers.
inline constexpr BonusTicketStyle kCsvBonusOnlyStyle{{"", "", ",", false, ""}, {"", "", ",", false, "\n"}};
inline constexpr BonusTicketStyle kJsonBonusStyle{
    {"{\"numbers\": [", ", {\"numbers\": [", ", ", false, "], \"bonus\": ["}, {"", "", ", ", false, "]}"}};

// The tickets of `text`, written in style `from` (each one closed, its
// numbers decimal), written again in style `to`. A last ticket without its
// close is written without one.
std::string RestyleTickets(std::string_view text, const TicketStyle& from, const TicketStyle& to);

}  // namespace numbrado
