// The pieces the help texts are built from: an option that more than one
// text describes in the same words is written here, once.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace numbrado::cli::help {

// Options of a wide column (draw, check, wheel and the overview).
inline constexpr std::string_view kLottery =
    "  -l, --lottery=POSITION  a built-in lottery by its position in the list,\n"
    "                            0 to @LAST_LOTTERY@ (see 'numbrado-cli lotteries'); default 0\n";
inline constexpr std::string_view kPicksWithPool =
    "  -k, --picks=K           numbers on each ticket (together with --pool)\n";
inline constexpr std::string_view kPool =
    "  -n, --pool=N            numbers run from 1 to N (together with --picks)\n";
inline constexpr std::string_view kGenerator =
    "  -g, --generator=NAME    @GENERATORS@ (the default)\n";
inline constexpr std::string_view kSeed =
    "  -s, --seed=S            0 to 4294967295; default: the current time in\n"
    "                            seconds, which is then printed on standard error\n";
inline constexpr std::string_view kTickets = "  -t, --tickets=T         how many tickets (default 1)\n";
inline constexpr std::string_view kOutput =
    "  -o, --output=FILE       write to FILE (created or truncated); - is stdout\n";
inline constexpr std::string_view kQuiet = "  -q, --quiet             show no progress bar\n";
inline constexpr std::string_view kUnique =
    "      --unique            no two tickets alike: a ticket equal to an earlier\n"
    "                            one is drawn again; at most @MAX_UNIQUE@ tickets\n";
inline constexpr std::string_view kPicks = "  -k, --picks=K           numbers on each ticket\n";
inline constexpr std::string_view kTextOrJson = "  -f, --format=FORMAT     text (the default) or json\n";
inline constexpr std::string_view kHelp = "  -h, --help              display this help and exit\n";

// Options of a narrow column (odds, lotteries).
inline constexpr std::string_view kNarrowHelp = "  -h, --help           display this help and exit\n";

// The pieces one after another, with the facts they name filled in (see
// WithFacts).
std::string Join(std::initializer_list<std::string_view> pieces);

// A help text with its facts filled in where it names them: @LAST_LOTTERY@
// (the last lottery position), @MAX_UNIQUE@ (the most tickets draw --unique
// takes), @TIERS_MAX_PICKS@ (the largest K of odds --tiers) and @GENERATORS@
// (the generators' keywords).
std::string WithFacts(std::string_view help);

}  // namespace numbrado::cli::help
