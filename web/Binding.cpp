// The page's entry points: one exported C function per event of the picker,
// each a call of the controller, plus what Copy, Download and the share link
// read. page.js calls the event functions through ccall with {async: true},
// since a busy batch and a warning box wait for the browser.
#include <emscripten.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "Catalogue.h"
#include "Generators.h"
#include "LocalStorageProfile.h"
#include "NumberField.h"
#include "PickerController.h"
#include "TicketStyle.h"
#include "WebPickerView.h"

namespace numbrado::web {
namespace {

// What a shared link asks for. Values it does not give stay as remembered.
struct Link {
  std::optional<std::uint32_t> lottery;
  std::optional<std::uint32_t> picks;
  std::optional<std::uint32_t> pool;
  std::optional<std::string> algorithm;  // the list's name
  std::optional<std::uint32_t> seed;
  std::optional<std::uint32_t> tickets;
  std::string problems;  // one sentence per value left out
};

// The names a link uses for the generators, as numbrado-cli's --generator.
struct GeneratorWord {
  const char* word;
  const char* name;
  GeneratorKind kind;
};
constexpr GeneratorWord kGeneratorWords[] = {
    {"standard", kStandardName, GeneratorKind::Standard},
    {"minimal", kMinimalName, GeneratorKind::Minimal},
    {"recommended", kRecommendedName, GeneratorKind::Recommended},
};

// The start reads the link's values in place of the remembered ones; writes
// (Close) always go to the storage.
class StartProfile : public ProfileStore {
 public:
  StartProfile(ProfileStore& storage, const Link& link, const WebPickerView& view)
      : storage_(storage), link_(link), view_(view) {}
  std::uint32_t GetInt(const std::string& section, const std::string& entry,
                       std::uint32_t defaultValue) override {
    if (section == kPickerSection) {
      if (entry == kLotteryEntry && link_.lottery) return *link_.lottery;
      if (entry == kAlgorithmEntry && link_.algorithm)
        return static_cast<std::uint32_t>(view_.AlgorithmPosition(*link_.algorithm));
      // A link with its own picks and pool draws once they are typed in;
      // the start's own batch is one ticket.
      if (entry == kPollsEntry && link_.picks) return 1;
      if (entry == kPollsEntry && link_.tickets) return *link_.tickets;
    }
    return storage_.GetInt(section, entry, defaultValue);
  }
  bool WriteInt(const std::string& section, const std::string& entry, std::int32_t value) override {
    return storage_.WriteInt(section, entry, value);
  }

 private:
  ProfileStore& storage_;
  const Link& link_;
  const WebPickerView& view_;
};

struct Page {
  WebPickerView view;
  LocalStorageProfile storage;
  Link link;
  StartProfile profile{storage, link, view};
  // The start seed is the link's, or the time.
  PickerController controller{view, profile,
                              [this] { return link.seed.value_or(PickerController::SystemClock()); }};
  std::string linkQuery;   // the values of the batch shown, as a query string
  bool linkExact = false;  // true when that batch came straight from the seed
  std::string csv;
};

Page* page = nullptr;

std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 40;
  return "\"" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "...\"" : "\"");
}

std::optional<std::uint32_t> LinkNumber(Link& link, const char* name, const char* text) {
  if (text == nullptr || *text == '\0') return std::nullopt;
  const std::optional<std::uint32_t> value = ReadNumberField(text);
  if (!value)
    link.problems += std::string(" The link's ") + name + " " + Quoted(text) +
                     " is not a whole number from 0 to 4294967295.";
  return value;
}

Link ReadLink(const char* lottery, const char* picks, const char* pool, const char* generator,
              const char* seed, const char* tickets) {
  Link link;
  link.lottery = LinkNumber(link, "lottery", lottery);
  const std::size_t rows = BuildCatalogue().size();
  if (link.lottery && *link.lottery >= rows) {
    link.problems += " The link's lottery " + Quoted(lottery) + " is not one of 0 to " +
                     std::to_string(rows - 1) + ".";
    link.lottery.reset();
  }
  link.picks = LinkNumber(link, "picks", picks);
  link.pool = LinkNumber(link, "pool", pool);
  if (link.picks.has_value() != link.pool.has_value()) {
    link.problems += link.picks ? " The link gives picks without a pool." : " The link gives a pool without picks.";
    link.picks.reset();
    link.pool.reset();
  }
  if (link.picks && link.lottery) {
    link.problems += " The link gives both a lottery and picks with a pool; the picks and pool are used.";
    link.lottery.reset();
  }
  if (generator != nullptr && *generator != '\0') {
    for (const GeneratorWord& word : kGeneratorWords)
      if (std::string_view(generator) == word.word) link.algorithm = word.name;
    if (!link.algorithm)
      link.problems += " The link's generator " + Quoted(generator) +
                       " is not standard, minimal or recommended.";
  }
  link.seed = LinkNumber(link, "seed", seed);
  link.tickets = LinkNumber(link, "tickets", tickets);
  return link;
}

// The link that draws the batch shown again: its lottery when the picks and
// pool are that lottery's, otherwise the picks and pool.
void RememberLink(bool fromSeed) {
  const PickerFields& fields = page->controller.Fields();
  std::string query;
  const std::int32_t position = page->view.GetLotterySelection();
  const std::int32_t index = page->view.GetLotteryData(position);
  const LotteryCatalogue catalogue = BuildCatalogue();
  if (index >= 0 && static_cast<std::size_t>(index) < catalogue.size() &&
      catalogue[static_cast<std::size_t>(index)].picks == fields.picks &&
      catalogue[static_cast<std::size_t>(index)].pool == fields.pool) {
    query = "lottery=" + std::to_string(position);
  } else {
    query = "picks=" + FormatNumberField(fields.picks) + "&pool=" + FormatNumberField(fields.pool);
  }
  const GeneratorKind kind = page->controller.SelectedKind();
  for (const GeneratorWord& word : kGeneratorWords)
    if (word.kind == kind) query += std::string("&generator=") + word.word;
  query += "&seed=" + FormatNumberField(fields.seed) + "&tickets=" + FormatNumberField(fields.tickets);
  page->linkQuery = std::move(query);
  page->linkExact = fromSeed;
}

// Runs one event. A web page does not end at Close: when Close stopped the
// batch, the page shows the last batch and the values in effect again and
// takes input, as a dialog kept open does.
template <typename Handler>
void Run(bool reseeds, Handler handler) {
  if (page == nullptr) return;
  const std::uint64_t serial = page->view.BatchSerial();
  handler(page->controller);
  if (page->controller.AbortRaised() && !page->controller.Drawing()) {
    page->controller.OnCloseRefused();
    if (!page->view.ShowsBatch()) {
      page->view.WriteFields(page->controller.Fields());
      page->view.EnableInputs(true);
      return;
    }
  }
  if (page->view.BatchSerial() != serial) RememberLink(reseeds);
}

}  // namespace

}  // namespace numbrado::web

using numbrado::PickerController;
using namespace numbrado::web;

extern "C" {

// Starts the picker: lists, remembered values (or a shared link's), the
// first batch. Empty or null arguments are values the link does not give.
EMSCRIPTEN_KEEPALIVE void numbrado_start(const char* lottery, const char* picks, const char* pool,
                                         const char* generator, const char* seed,
                                         const char* tickets) {
  if (page != nullptr) return;
  page = new Page;
  page->link = ReadLink(lottery, picks, pool, generator, seed, tickets);
  const Link& link = page->link;
  Run(true, [](PickerController& controller) { controller.OnInitDialog(); });
  if (link.picks) {
    page->view.TypeField(Field::Picks, numbrado::FormatNumberField(*link.picks));
    page->view.TypeField(Field::Pool, numbrado::FormatNumberField(*link.pool));
    const std::uint32_t count =
        link.tickets.value_or(page->storage.GetInt(numbrado::kPickerSection, numbrado::kPollsEntry, 1));
    page->view.TypeField(Field::Tickets, numbrado::FormatNumberField(count));
    Run(true, [](PickerController& controller) { controller.OnApply(); });
  }
  if (!link.problems.empty())
    page->view.ShowWarning(link.problems.substr(1) + " Those values were left as they were.");
}

EMSCRIPTEN_KEEPALIVE void numbrado_do_it_now() {
  Run(false, [](PickerController& controller) { controller.OnDoItNow(); });
}
EMSCRIPTEN_KEEPALIVE void numbrado_apply() {
  Run(true, [](PickerController& controller) { controller.OnApply(); });
}
EMSCRIPTEN_KEEPALIVE void numbrado_selchange_lottery() {
  Run(false, [](PickerController& controller) { controller.OnSelchangeLottery(); });
}
EMSCRIPTEN_KEEPALIVE void numbrado_selchange_algorithm() {
  Run(true, [](PickerController& controller) { controller.OnSelchangeAlgorithm(); });
}

// Close: saves the lottery, the generator and the ticket count, and stops a
// running batch (its event function then returns). Never waits, so it may
// be called while a batch has the stack put aside.
EMSCRIPTEN_KEEPALIVE void numbrado_close() {
  if (page == nullptr) return;
  page->controller.OnOK();
  if (!page->controller.Drawing()) page->controller.OnCloseRefused();
}

EMSCRIPTEN_KEEPALIVE int numbrado_drawing() { return page && page->controller.Drawing() ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE const char* numbrado_batch() { return page ? page->view.Batch().data() : ""; }
EMSCRIPTEN_KEEPALIVE std::size_t numbrado_batch_size() { return page ? page->view.Batch().size() : 0; }

EMSCRIPTEN_KEEPALIVE const char* numbrado_csv() {
  if (page == nullptr) return "";
  // As numbrado-cli --format csv writes the same tickets.
  page->csv = numbrado::RestyleTickets(page->view.Batch(), numbrado::kTextStyle, numbrado::kCsvStyle);
  return page->csv.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t numbrado_csv_size() { return page ? page->csv.size() : 0; }

EMSCRIPTEN_KEEPALIVE const char* numbrado_link() { return page ? page->linkQuery.c_str() : ""; }
EMSCRIPTEN_KEEPALIVE int numbrado_link_exact() { return page && page->linkExact ? 1 : 0; }

}  // extern "C"
