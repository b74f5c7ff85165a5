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
#include "PageLink.h"
#include "PickerController.h"
#include "TicketStyle.h"
#include "WebPickerView.h"

// The browser's clock, in milliseconds since 1970-01-01 00:00:00 UTC.
EM_JS(double, js_date_now, (), { return Date.now(); });

namespace numbrado::web {
namespace {

// The start reads the link's values in place of the remembered ones; writes
// (Close) always go to the storage.
class StartProfile : public ProfileStore {
 public:
  StartProfile(ProfileStore& storage, const PageLink& link, const WebPickerView& view)
      : storage_(storage), link_(link), view_(view) {}
  std::uint32_t GetInt(const std::string& section, const std::string& entry,
                       std::uint32_t defaultValue) override {
    if (section == kPickerSection) {
      if (entry == kLotteryEntry && link_.lottery) return *link_.lottery;
      if (entry == kAlgorithmEntry && link_.generator)
        return static_cast<std::uint32_t>(view_.AlgorithmPosition(GeneratorName(*link_.generator)));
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
  const PageLink& link_;
  const WebPickerView& view_;
};

// The seed the page's first tickets were drawn from before this module came
// (first.js); the start takes it instead of the time.
std::optional<std::uint32_t> firstSeed;

struct Page {
  const LotteryCatalogue catalogue = BuildCatalogue();
  WebPickerView view;
  LocalStorageProfile storage;
  PageLink link;
  StartProfile profile{storage, link, view};
  // The start seed is the link's, or the first tickets', or the time: the
  // browser's, in whole seconds, as PickerController::SystemClock takes it
  // (the C++ clock brings the C library's printf into the module, 13 KB).
  PickerController controller{view, profile, [this] {
    return link.seed.value_or(firstSeed.value_or(
        static_cast<std::uint32_t>(static_cast<std::uint64_t>(js_date_now() / 1000))));
  }};
  std::string linkQuery;   // the values of the batch shown, as a query string
  bool linkExact = false;  // true when that batch came straight from the seed
  std::string csv;
};

Page* page = nullptr;

// The link that draws the batch shown again: its lottery when the picks and
// pool are that lottery's, otherwise the picks and pool.
void RememberLink(bool fromSeed) {
  const PickerFields& fields = page->controller.Fields();
  const std::int32_t position = page->view.GetLotterySelection();
  const std::int32_t index = page->view.GetLotteryData(position);
  std::optional<std::uint32_t> lottery;
  if (index >= 0 && static_cast<std::size_t>(index) < page->catalogue.size() &&
      page->catalogue[static_cast<std::size_t>(index)].picks == fields.picks &&
      page->catalogue[static_cast<std::size_t>(index)].pool == fields.pool)
    lottery = static_cast<std::uint32_t>(position);
  page->linkQuery = FormatPageLink(lottery, fields.picks, fields.pool, page->controller.SelectedKind(),
                                   fields.seed, fields.tickets);
  page->linkExact = fromSeed;
}

// Runs one event. A web page does not end at Close: when Close stopped the
// batch, the page shows the last batch and the values in effect again and
// takes input, as a dialog kept open does. `reseeds`: the event reseeds the
// generators before it draws.
template <typename Handler>
void Run(bool reseeds, Handler handler) {
  if (page == nullptr) return;
  const std::uint64_t serial = page->view.BatchSerial();
  // The shuffle table as the reseed finds it: whether a link can name the
  // batch depends on it.
  const ShuffleTable before = ProcessShuffleTable();
  handler(page->controller);
  if (page->controller.AbortRaised() && !page->controller.Drawing()) {
    page->controller.OnCloseRefused();
    if (!page->view.ShowsBatch()) {
      page->view.WriteFields(page->controller.Fields());
      page->view.EnableInputs(true);
      return;
    }
  }
  if (page->view.BatchSerial() == serial) return;
  // A link opens a new page, whose generators start as numbrado-cli's do.
  RememberLink(reseeds && (page->controller.SelectedKind() != GeneratorKind::Recommended ||
                           ReseedStartsAfresh(before, page->controller.Fields().seed)));
}

}  // namespace

}  // namespace numbrado::web

using numbrado::PickerController;
using namespace numbrado::web;

extern "C" {

// Starts the picker: lists, remembered values (or a shared link's), the
// first batch. `query`: the page's query string, as the browser decoded and
// encoded it again.
EMSCRIPTEN_KEEPALIVE void numbrado_start(const char* query) {
  if (page != nullptr) return;
  page = new Page;
  page->link = numbrado::WithDrawDefaults(
      numbrado::ReadPageLink(query != nullptr ? query : "", page->catalogue.size()));
  const numbrado::PageLink& link = page->link;
  // What the link asks for and the batch it gives are told in one box, after
  // the batch: the start batch is only a step on the way to a link's own.
  std::string held;
  page->view.HoldWarnings(&held);
  Run(true, [](PickerController& controller) { controller.OnInitDialog(); });
  if (link.picks) {
    held.clear();
    page->view.TypeField(Field::Picks, numbrado::FormatNumberField(*link.picks));
    page->view.TypeField(Field::Pool, numbrado::FormatNumberField(*link.pool));
    const std::uint32_t count =
        link.tickets.value_or(page->storage.GetInt(numbrado::kPickerSection, numbrado::kPollsEntry, 1));
    page->view.TypeField(Field::Tickets, numbrado::FormatNumberField(count));
    // The start batch has drawn from the shuffle table, which a reseed with a
    // seed above 2147483648 keeps: the link's batch starts from the table a
    // new process has, as numbrado-cli's does.
    numbrado::ProcessShuffleTable() = numbrado::ShuffleTable{};
    Run(true, [](PickerController& controller) { controller.OnApply(); });
  }
  page->view.HoldWarnings(nullptr);
  std::string message = link.problems.empty() ? std::string() : link.problems.substr(1);
  if (!message.empty() && !held.empty()) message += "\n\n";
  message += held;
  if (!message.empty()) page->view.ShowWarning(message);
}

// The seed first.js drew the page's first tickets from; before the start.
EMSCRIPTEN_KEEPALIVE void numbrado_first_seed(std::uint32_t seed) { firstSeed = seed; }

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

// The element ids of the fields and lists, in the order of their numbers.
EMSCRIPTEN_KEEPALIVE const char* numbrado_field_ids() { return kFieldIds; }
EMSCRIPTEN_KEEPALIVE const char* numbrado_list_ids() { return kListIds; }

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
